#pragma once

#include <ostream>
#include <string_view>
#include <variant>

#include "client/github/github_client_error.hpp"
#include "client/gitlab/gitlab_client_error.hpp"

namespace verdrift::services::discovery_service {

// Why a discovery or a save failed: the client's own error, or the save's.
class DiscoveryError {
 public:
  struct Sink {
    friend bool operator==(const Sink&, const Sink&) = default;
  };
  using Value =
      std::variant<client::gitlab::GitlabClientError, client::github::GithubClientError, Sink>;

  explicit DiscoveryError(Value value) : value_(value) {}

  static DiscoveryError gitlab(client::gitlab::GitlabClientError error) {
    return DiscoveryError(error);
  }
  static DiscoveryError github(client::github::GithubClientError error) {
    return DiscoveryError(error);
  }
  static DiscoveryError sink() { return DiscoveryError(Sink{}); }

  [[nodiscard]] const Value& value() const { return value_; }

  friend bool operator==(const DiscoveryError&, const DiscoveryError&) = default;

 private:
  Value value_;
};

// The text the wizard shows after "Discovery error: " or "Save error: ".
std::string_view to_string(const DiscoveryError& error);
std::ostream& operator<<(std::ostream& out, const DiscoveryError& error);

}  // namespace verdrift::services::discovery_service
