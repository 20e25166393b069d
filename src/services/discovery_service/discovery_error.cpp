/*
 * Picks the text for a discovery error by visiting its variant; the optional reason is not part of
 * that text.
 */
#include "services/discovery_service/discovery_error.hpp"

namespace verdrift::services::discovery_service {

std::string_view to_string(const DiscoveryError& error) {
  // One overload for each alternative of DiscoveryError::Value: std::visit does not compile if an
  // alternative is added without one.
  struct DisplayText {
    std::string_view operator()(client::gitlab::GitlabClientError e) const {
      return client::gitlab::to_string(e);
    }
    std::string_view operator()(client::github::GithubClientError e) const {
      return client::github::to_string(e);
    }
    std::string_view operator()(DiscoveryError::Sink /*sink*/) const {
      return "Could not persist discovered services";
    }
  };
  return std::visit(DisplayText{}, error.value());
}

std::ostream& operator<<(std::ostream& out, const DiscoveryError& error) {
  return out << to_string(error);
}

}  // namespace verdrift::services::discovery_service
