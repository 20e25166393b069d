#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "client/client_test_support.hpp"
#include "client/github/github_client.hpp"
#include "client/gitlab/gitlab_client.hpp"
#include "client/service_deployed_version/service_deployed_version_client.hpp"
#include "services/commit_diff/commit_diff_service.hpp"

namespace verdrift::testing {

// The comparison service over the real clients and one quick_http() transport; a token left
// out is one the environment does not give.
inline services::commit_diff::CommitDiffService make_commit_diff_service(
    std::optional<std::string> gitlab_token = "glpat-secret",
    std::optional<std::string> github_token = "ghp_secret") {
  const auto http = quick_http();
  return services::commit_diff::CommitDiffService(
      http, std::make_shared<const client::gitlab::GitlabClient>(std::move(gitlab_token), http),
      std::make_shared<const client::github::GithubClient>(std::move(github_token), http),
      std::make_shared<const client::service_deployed_version::ServiceDeployedVersionClient>(http));
}

}  // namespace verdrift::testing
