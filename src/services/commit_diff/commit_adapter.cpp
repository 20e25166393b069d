/*
 * Turns commit records of GitLab and GitHub into the service's own Commit, so that later code can
 * treat both hosts alike. The list functions pass each record on to the single-commit function of
 * the same host.
 */
#include "services/commit_diff/commit_adapter.hpp"

#include <utility>

#include "unicode/utf8.hpp"

namespace verdrift::services::commit_diff {

namespace {
constexpr std::size_t kGithubShortIdLength = 8;
}  // namespace

std::string github_short_id(std::string_view sha) {
  // Count characters, not bytes, so a cut never splits a UTF-8 sequence.
  std::size_t end = 0;
  std::size_t seen = 0;
  while (end < sha.size()) {
    // A character counts at its first byte, and the limit is tested only there, so the remaining
    // bytes of the eighth character are still taken. A shorter sha comes back whole.
    if (!unicode::is_continuation_byte(sha[end])) {
      if (seen == kGithubShortIdLength) break;
      ++seen;
    }
    ++end;
  }
  return std::string(sha.substr(0, end));
}

std::uint64_t github_production_ahead_by(const client::github::CommitsContract& contract) {
  // For "diverged" with a behind_by of 3 the result is 3; for any other status it is 0, whatever
  // the count says. A missing count is 0 too.
  const bool qa_lacks_commits = contract.status == "behind" || contract.status == "diverged";
  return qa_lacks_commits ? contract.behind_by.value_or(0) : 0;
}

Commit adapt_from_gitlab_commit_contract(client::gitlab::CommitContract contract) {
  // The values are matched by position, so swapping two of the strings would still compile.
  return Commit{std::move(contract.id), std::move(contract.title), std::move(contract.author_name),
                std::move(contract.short_id), std::move(contract.parent_ids)};
}

Commit adapt_from_github_commit_contract(client::github::CommitContract contract) {
  Commit commit;
  // Must come before the next line, which moves the sha away.
  commit.short_id = github_short_id(contract.sha);
  commit.id = std::move(contract.sha);
  commit.title = std::move(contract.commit.message);
  commit.author_name = std::move(contract.commit.author.name);
  commit.parent_ids.reserve(contract.parents.size());
  for (auto& parent : contract.parents) commit.parent_ids.push_back(std::move(parent.sha));
  return commit;
}

std::vector<Commit> adapt_from_gitlab_commits_contract(client::gitlab::CommitsContract contract) {
  std::vector<Commit> commits;
  commits.reserve(contract.commits.size());
  for (auto& c : contract.commits)
    commits.push_back(adapt_from_gitlab_commit_contract(std::move(c)));
  return commits;
}

std::vector<Commit> adapt_from_github_commits_contract(client::github::CommitsContract contract) {
  std::vector<Commit> commits;
  commits.reserve(contract.commits.size());
  for (auto& c : contract.commits)
    commits.push_back(adapt_from_github_commit_contract(std::move(c)));
  return commits;
}

}  // namespace verdrift::services::commit_diff
