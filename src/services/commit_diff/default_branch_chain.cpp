/*
 * Finds the head of the default branch in two dependent requests, since the branch's name is known
 * only from the project answer. Both hosts follow the same path: build a request, pass it to the
 * caller's `follow_up`, check for an earlier failure, read the answer, then go on or report the
 * error. The chain keeps no progress of its own; whatever a later step needs travels in the
 * callbacks' captures.
 */
#include "services/commit_diff/default_branch_chain.hpp"

#include <utility>
#include <variant>

#include "services/commit_diff/commit_adapter.hpp"
#include "services/commit_diff/commit_diff_retrieval.hpp"

namespace verdrift::services::commit_diff {

using client::github::GithubClient;
using client::gitlab::GitlabClient;

void DefaultBranchChain::start(const services::Repository& repository) const {
  if (const auto* gitlab_repository = std::get_if<services::GitlabRepository>(&repository)) {
    gitlab(*gitlab_repository);
  } else {
    github(std::get<services::GithubRepository>(repository));
  }
}

// The chain's callbacks hold a copy of it: the caller's may be gone by the time they run.
void DefaultBranchChain::gitlab(const services::GitlabRepository& repository) const {
  const std::string project_id = std::to_string(repository.project_id);
  auto request = clients.gitlab->project_request(repository.repository_url, project_id);
  if (!request) return on_failure(CommitDiffError::gitlab(request.error()));
  // The project id is a local and is captured by value, while the repository is captured by
  // reference and belongs to the caller. Copying the chain copies its callbacks, but `clients`
  // still refers to the caller's object.
  follow_up(std::move(*request),
            [chain = *this, &repository, project_id](net::HttpResult&& answer) {
              // Checked before reading, so a comparison that failed meanwhile sends no branch
              // request.
              if (chain.failed()) return;
              auto project = GitlabClient::read_project(answer);
              if (!project) return chain.on_failure(CommitDiffError::gitlab(project.error()));
              // Reported before the default branch is looked at, so the caller has the web page
              // even when the chain fails further on.
              chain.on_project(project->web_url);
              auto default_branch = GitlabClient::default_branch_of(*project);
              if (!default_branch)
                return chain.on_failure(CommitDiffError::gitlab(default_branch.error()));
              auto branch = chain.clients.gitlab->branch_request(repository.repository_url,
                                                                 project_id, *default_branch);
              if (!branch) return chain.on_failure(CommitDiffError::gitlab(branch.error()));
              // The inner callback takes its own copy of the chain, as the outer one may be
              // destroyed before the branch answer comes.
              chain.follow_up(std::move(*branch), [chain](net::HttpResult&& branch_answer) {
                if (chain.failed()) return;
                auto commit = GitlabClient::read_branch_last_commit(branch_answer);
                if (!commit) return chain.on_failure(CommitDiffError::gitlab(commit.error()));
                chain.on_head(BranchHead{std::move(commit->short_id), std::move(commit->id)});
              });
            });
}

void DefaultBranchChain::github(const services::GithubRepository& repository) const {
  auto request = clients.github->project_request(repository.repository_url, repository.owner,
                                                 repository.project_name);
  if (!request) return on_failure(CommitDiffError::github(request.error()));
  follow_up(std::move(*request), [chain = *this, &repository](net::HttpResult&& answer) {
    if (chain.failed()) return;
    auto project = GithubClient::read_project(answer);
    if (!project) return chain.on_failure(CommitDiffError::github(project.error()));
    // An empty value tells the caller there is no page to build an address from.
    chain.on_project(std::nullopt);
    auto branch =
        chain.clients.github->branch_request(repository.repository_url, repository.owner,
                                             repository.project_name, project->default_branch);
    if (!branch) return chain.on_failure(CommitDiffError::github(branch.error()));
    chain.follow_up(std::move(*branch), [chain](net::HttpResult&& branch_answer) {
      if (chain.failed()) return;
      auto commit = GithubClient::read_branch_last_commit(branch_answer);
      if (!commit) return chain.on_failure(CommitDiffError::github(commit.error()));
      // Braced initialisers run left to right, so the short id is made from the sha before the sha
      // is moved away.
      chain.on_head(BranchHead{github_short_id(commit->sha), std::move(commit->sha)});
    });
  });
}

}  // namespace verdrift::services::commit_diff
