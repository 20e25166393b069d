#pragma once

#include <string>
#include <string_view>

#include "services/discovery_service/discovery_params.hpp"
#include "services/discovery_service/discovery_records.hpp"
#include "services/service.hpp"

namespace verdrift::services::discovery_service {

// The service a discovered project becomes, its version URLs filled in from the templates.
services::Service build_service(DiscoveredService discovered, const ServiceVersionParams& params);

// Every `{servicename}` of the template replaced by the name as it stands (no encoding); the
// inserted name is never scanned again.
std::string populate_url_template(std::string_view url_template, std::string_view service_name);

}  // namespace verdrift::services::discovery_service
