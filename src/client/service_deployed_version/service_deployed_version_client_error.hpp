#pragma once

#include <ostream>
#include <string_view>

namespace verdrift::client::service_deployed_version {

// The underlying failure is logged where it happens; the error itself carries no data.
enum class ServiceDeployedVersionClientError { Generic };

std::string_view to_string(ServiceDeployedVersionClientError error);
std::string_view debug_name(ServiceDeployedVersionClientError error);
std::ostream& operator<<(std::ostream& out, ServiceDeployedVersionClientError error);

}  // namespace verdrift::client::service_deployed_version
