#pragma once

#include <memory>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "client/github/github_client.hpp"
#include "client/gitlab/gitlab_client.hpp"
#include "client/service_deployed_version/service_deployed_version_client.hpp"
#include "service/service.hpp"
#include "services/commit_diff_service/commit_diff.hpp"

namespace verdrift::services::commit_diff {

template <typename T>
using CommitDiffResult = tl::expected<T, CommitDiffError>;

struct DeployedHashes {
  std::string qa;
  std::string prod;
};

// Compares what QA and Production run for one service. Holds only shared, immutable clients,
// so one instance serves any number of background tasks. Calls block the calling thread.
class CommitDiffService {
 public:
  CommitDiffService(
      std::shared_ptr<const client::gitlab::GitlabClient> gitlab_client,
      std::shared_ptr<const client::github::GithubClient> github_client,
      std::shared_ptr<const client::service_deployed_version::ServiceDeployedVersionClient>
          service_deployed_version_client);

  // The versions, then the comparison, then the default branch; the first failure ends it.
  CommitDiffResult<CommitDiff> run(service::Service service) const;

  CommitDiffResult<DeployedHashes> get_service_deployed_hashes(
      const service::Service& service) const;
  // The commits from Production to QA, in the host's order.
  CommitDiffResult<std::vector<Commit>> get_commit_differences(const service::Service& service,
                                                               const std::string& prod_hash,
                                                               const std::string& qa_hash) const;
  // The short id of the last commit of the repository's default branch.
  CommitDiffResult<std::string> get_default_branch_last_commit(
      const service::Service& service) const;

 private:
  CommitDiffResult<std::string> get_gitlab_default_branch_last_commit(
      const service::GitlabRepository& repository) const;
  CommitDiffResult<std::string> get_github_default_branch_last_commit(
      const service::GithubRepository& repository) const;

  std::shared_ptr<const client::gitlab::GitlabClient> gitlab_client_;
  std::shared_ptr<const client::github::GithubClient> github_client_;
  std::shared_ptr<const client::service_deployed_version::ServiceDeployedVersionClient>
      service_deployed_version_client_;
};

}  // namespace verdrift::services::commit_diff
