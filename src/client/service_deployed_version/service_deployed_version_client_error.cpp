/*
 * Turns the error enumerators into fixed text, one form for display and one for debugging, with
 * stream output using the debug form.
 */
#include "client/service_deployed_version/service_deployed_version_client_error.hpp"

namespace verdrift::client::service_deployed_version {

std::string_view to_string(ServiceDeployedVersionClientError error) {
  switch (error) {
    case ServiceDeployedVersionClientError::Generic:
      return "Generic error";
  }
  // Reached only by values outside the enumerators; the switch has no default.
  return "Generic error";
}

std::string_view debug_name(ServiceDeployedVersionClientError error) {
  switch (error) {
    case ServiceDeployedVersionClientError::Generic:
      return "Generic";
  }
  return "Generic";
}

std::ostream& operator<<(std::ostream& out, ServiceDeployedVersionClientError error) {
  return out << debug_name(error);
}

}  // namespace verdrift::client::service_deployed_version
