#pragma once

#include <optional>
#include <ostream>
#include <string_view>
#include <utility>
#include <variant>

#include "client/common/failure.hpp"
#include "client/github/github_client_error.hpp"
#include "client/gitlab/gitlab_client_error.hpp"

namespace verdrift::services::discovery_service {

// Why a discovery or a save failed: the client's own error, or the save's, and the client's
// reason when it knew one.
class DiscoveryError {
 public:
  struct Sink {
    friend bool operator==(const Sink&, const Sink&) = default;
  };
  using Value =
      std::variant<client::gitlab::GitlabClientError, client::github::GithubClientError, Sink>;

  explicit DiscoveryError(Value value, std::optional<client::FailureReason> reason = std::nullopt)
      : value_(value), reason_(std::move(reason)) {}
  template <typename Kind>
  explicit DiscoveryError(client::Failure<Kind> failure)
      : DiscoveryError(failure.kind, std::move(failure.reason)) {}

  static DiscoveryError gitlab(client::gitlab::GitlabClientError error) {
    return DiscoveryError(error);
  }
  static DiscoveryError github(client::github::GithubClientError error) {
    return DiscoveryError(error);
  }
  static DiscoveryError sink() { return DiscoveryError(Sink{}); }

  [[nodiscard]] const Value& value() const { return value_; }
  [[nodiscard]] const std::optional<client::FailureReason>& reason() const { return reason_; }

  friend bool operator==(const DiscoveryError&, const DiscoveryError&) = default;

 private:
  Value value_;
  std::optional<client::FailureReason> reason_;
};

// The text the wizard shows after "Discovery error: " or "Save error: ".
std::string_view to_string(const DiscoveryError& error);
std::ostream& operator<<(std::ostream& out, const DiscoveryError& error);

}  // namespace verdrift::services::discovery_service
