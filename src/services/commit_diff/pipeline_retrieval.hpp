#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/github/compare_range.hpp"
#include "client/service_deployed_version/service_deployed_version_client.hpp"
#include "net/request_queue.hpp"
#include "services/commit_diff/commit_diff.hpp"
#include "services/commit_diff/commit_diff_retrieval.hpp"
#include "services/commit_diff/default_branch_chain.hpp"
#include "services/service.hpp"

namespace verdrift::services::commit_diff {

// The comparison of a service with a pipeline of its own, in the same four rounds as QA
// against Production whatever the number of environments: every environment's version at
// once; then every step whose two versions differ (on GitLab with its reverse beside it) and
// the project; then the default branch's last commit. The first failure ends it; the result
// goes to `on_result` exactly once. The object must outlive the queue's run.
class PipelineRetrieval {
 public:
  using OnResult = CommitDiffRetrieval::OnResult;

  PipelineRetrieval(const CommitDiffClients& clients, services::Service service,
                    net::RequestQueue& queue, OnResult on_result);
  PipelineRetrieval(const PipelineRetrieval&) = delete;
  PipelineRetrieval& operator=(const PipelineRetrieval&) = delete;

  void start();

 private:
  struct Step {
    std::vector<Commit> commits;
    std::optional<client::github::CompareRange> github_range;
    std::optional<IncompleteRange> incomplete_range;
    std::string compare_url;
    std::uint64_t to_ahead_by = 0;
    std::size_t pending = 0;  // answers still awaited
  };

  void version_answered();
  void compare_gitlab(const services::GitlabRepository& repository, std::size_t step);
  void compare_github(const services::GithubRepository& repository, std::size_t step);
  void next_github_page(std::size_t step);
  void default_branch();
  void step_answered(std::size_t step);
  void finish_when_complete();
  void fail(CommitDiffError error);
  void follow_up(net::HttpRequest request, net::RequestQueue::OnDone on_done);
  // The versions of the step's two environments: `from` runs what `to` may not yet.
  const std::string& from_version(std::size_t step) const { return *versions_[step].value(); }
  const std::string& to_version(std::size_t step) const { return *versions_[step + 1].value(); }

  const CommitDiffClients& clients_;
  services::Service service_;
  net::RequestQueue& queue_;
  OnResult on_result_;

  std::vector<std::optional<client::service_deployed_version::VersionResult>> versions_;
  std::size_t versions_pending_ = 0;
  std::vector<Step> steps_;
  std::size_t steps_pending_ = 0;
  std::optional<std::string> project_web_url_;
  std::optional<BranchHead> branch_;
  bool failed_ = false;
};

}  // namespace verdrift::services::commit_diff
