#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>

#include "client/common/failure.hpp"
#include "client/github/github_client_error.hpp"
#include "client/gitlab/gitlab_client_error.hpp"
#include "client/service_deployed_version/service_deployed_version_client_error.hpp"

namespace verdrift::services::commit_diff {

// Which source made a comparison fail, and how. The alternative says the source:
//   GitlabClientError                 -> a GitLab call failed
//   GithubClientError                 -> a GitHub call failed
//   ServiceDeployedVersionClientError -> reading the QA or the Production version failed
// The detail fixes the message shown; the reason, when the client knew one, goes below it.
// A small value, copied freely.
struct CommitDiffError {
  using Detail = std::variant<client::gitlab::GitlabClientError, client::github::GithubClientError,
                              client::service_deployed_version::ServiceDeployedVersionClientError>;
  Detail detail;
  std::optional<client::FailureReason> reason{};

  static CommitDiffError gitlab(client::gitlab::GitlabClientError error) { return {error}; }
  static CommitDiffError gitlab(client::gitlab::GitlabFailure failure) {
    return {failure.kind, std::move(failure.reason)};
  }
  static CommitDiffError github(client::github::GithubClientError error) { return {error}; }
  static CommitDiffError github(client::github::GithubFailure failure) {
    return {failure.kind, std::move(failure.reason)};
  }
  static CommitDiffError service_deployed_version(
      client::service_deployed_version::ServiceDeployedVersionClientError error) {
    return {error};
  }
  static CommitDiffError service_deployed_version(
      client::service_deployed_version::VersionFailure failure) {
    return {failure.kind, std::move(failure.reason)};
  }

  friend bool operator==(const CommitDiffError&, const CommitDiffError&) = default;
};

// "Gitlab", "Github" or "ServiceDeployedVersion".
std::string_view variant_name(const CommitDiffError& error);
// The variant and its detail, such as "Gitlab(AccessTokenNotPresent)", and the reason's line
// after a colon when there is one.
std::string debug_string(const CommitDiffError& error);
std::ostream& operator<<(std::ostream& out, const CommitDiffError& error);

}  // namespace verdrift::services::commit_diff
