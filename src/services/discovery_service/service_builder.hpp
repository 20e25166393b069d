#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "services/discovery_service/discovery_params.hpp"
#include "services/discovery_service/discovery_records.hpp"
#include "services/service.hpp"

namespace verdrift::services::discovery_service {

// The service a discovered project becomes, its version URLs filled in from the templates;
// why not, when its name cannot stand where a template puts it.
tl::expected<services::Service, std::string> build_service(DiscoveredService discovered,
                                                           const ServiceVersionParams& params);

// Every `{servicename}` of the template replaced by the name without changing the URL's
// structure: percent-encoded (all but letters, digits and `-._~`) in the path, query or
// fragment; in the host (anything before the path), only a name that is one host label
// (letters, digits, `-` and `_`, no `-` at either end) stands, as it is. The inserted name is
// never scanned again. The reason, when the name cannot stand in the template.
tl::expected<std::string, std::string> populate_url_template(std::string_view url_template,
                                                             std::string_view service_name);

}  // namespace verdrift::services::discovery_service
