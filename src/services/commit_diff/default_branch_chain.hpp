#pragma once

#include <functional>
#include <optional>
#include <string>

#include "net/request_queue.hpp"
#include "services/commit_diff/commit_diff_error.hpp"
#include "services/service.hpp"

namespace verdrift::services::commit_diff {

struct CommitDiffClients;

// The last commit of the repository's default branch: its short id (shown) and full id.
struct BranchHead {
  std::string short_id;
  std::string id;
};

// The two requests that end every comparison: the project (for its default branch and, on
// GitLab, its web page) and then that branch. Each answer goes to its callback; the first
// failure goes to `on_failure` and ends the chain.
struct DefaultBranchChain {
  using FollowUp = std::function<void(net::HttpRequest, net::RequestQueue::OnDone)>;

  const CommitDiffClients& clients;
  FollowUp follow_up;
  // The project's web page, when the host named one (GitLab only).
  std::function<void(const std::optional<std::string>& web_url)> on_project;
  std::function<void(BranchHead head)> on_head;
  std::function<void(CommitDiffError error)> on_failure;
  // Whether the comparison has failed already, so that late answers are dropped.
  std::function<bool()> failed;

  // `repository` must outlive the chain.
  void start(const services::Repository& repository) const;

 private:
  void gitlab(const services::GitlabRepository& repository) const;
  void github(const services::GithubRepository& repository) const;
};

}  // namespace verdrift::services::commit_diff
