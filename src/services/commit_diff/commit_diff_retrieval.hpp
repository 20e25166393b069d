#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/github/compare_range.hpp"
#include "client/github/github_client.hpp"
#include "client/gitlab/gitlab_client.hpp"
#include "client/service_deployed_version/service_deployed_version_client.hpp"
#include "net/request_queue.hpp"
#include "services/commit_diff/commit_diff.hpp"
#include "services/commit_diff/default_branch_chain.hpp"
#include "services/service.hpp"

namespace verdrift::services::commit_diff {

template <typename T>
using CommitDiffResult = tl::expected<T, CommitDiffError>;

// The clients one comparison asks; shared and immutable.
struct CommitDiffClients {
  std::shared_ptr<const client::gitlab::GitlabClient> gitlab;
  std::shared_ptr<const client::github::GithubClient> github;
  std::shared_ptr<const client::service_deployed_version::ServiceDeployedVersionClient> versions;
};

// One comparison as a chain of requests on a shared queue, so that many run on one thread:
// both versions at once, then the comparison (every page of a large GitHub range; on GitLab,
// when the versions differ, the comparison the other way round beside it), then the
// default branch's project and its last commit. The first failure ends the chain. The
// result goes to `on_result` exactly once, from start() or from a queue callback; the
// object must outlive the queue's run.
class CommitDiffRetrieval {
 public:
  using OnResult = std::function<void(CommitDiffResult<CommitDiff>&&)>;

  CommitDiffRetrieval(const CommitDiffClients& clients, services::Service service,
                      net::RequestQueue& queue, OnResult on_result);
  CommitDiffRetrieval(const CommitDiffRetrieval&) = delete;
  CommitDiffRetrieval& operator=(const CommitDiffRetrieval&) = delete;

  void start();

 private:
  void versions_answered();
  void compare_gitlab(const services::GitlabRepository& repository);
  void compare_gitlab_reverse(const std::string& repository_url, const std::string& project_id);
  void compare_github(const services::GithubRepository& repository);
  void next_github_page();
  void default_branch();
  void finish_when_complete();
  void fail(CommitDiffError error);
  // Every request after the versions continues this chain: it goes ahead of other
  // services' first requests, so that rows complete steadily rather than all at the end.
  void follow_up(net::HttpRequest request, net::RequestQueue::OnDone on_done);

  const CommitDiffClients& clients_;
  services::Service service_;
  net::RequestQueue& queue_;
  OnResult on_result_;

  std::optional<client::service_deployed_version::VersionResult> qa_;
  std::optional<client::service_deployed_version::VersionResult> prod_;
  std::optional<client::github::CompareRange> github_range_;
  std::vector<Commit> commits_;
  std::string compare_url_;
  std::optional<IncompleteRange> incomplete_range_;
  std::uint64_t production_ahead_by_ = 0;
  bool reverse_pending_ = false;
  std::optional<BranchHead> default_branch_;
  bool failed_ = false;
};

// The host's compare page for a GitLab project: its `web_url` and the two versions, when
// the URL is one the browser may open and each version is a plain revision (letters, digits, `.`,
// `_`, `-`; no `..`), so that nothing from outside can bend the path.
std::optional<std::string> gitlab_compare_page(std::string_view web_url, std::string_view from,
                                               std::string_view to);

}  // namespace verdrift::services::commit_diff
