#pragma once

#include <ostream>
#include <string_view>

#include "client/common/failure.hpp"

namespace verdrift::client::service_deployed_version {

// The display texts are fixed; the reason behind a failure travels beside the variant.
enum class ServiceDeployedVersionClientError { Generic };

std::string_view to_string(ServiceDeployedVersionClientError error);
std::string_view debug_name(ServiceDeployedVersionClientError error);
std::ostream& operator<<(std::ostream& out, ServiceDeployedVersionClientError error);

using VersionFailure = Failure<ServiceDeployedVersionClientError>;

}  // namespace verdrift::client::service_deployed_version
