/*
 * Converts the GitLab and GitHub commit contracts into the common Commit, keeping the order of the
 * lists. GitLab supplies a short id, while for GitHub one is cut from the sha.
 */
#include "services/commit_diff_service/commit_adapter.hpp"

namespace verdrift::services::commit_diff {

namespace {
constexpr std::size_t kGithubShortIdLength = 8;
}  // namespace

std::string github_short_id(std::string_view sha) {
  // Count characters, not bytes, so a cut never splits a UTF-8 sequence.
  std::size_t end = 0;
  // Counts the characters begun so far, while end counts bytes.
  std::size_t seen = 0;
  while (end < sha.size()) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. The loop stops at the
    // start of a ninth character, so the eighth keeps all its bytes; a shorter sha is returned
    // whole.
    if ((static_cast<unsigned char>(sha[end]) & 0xC0U) != 0x80U) {
      if (seen == kGithubShortIdLength) break;
      ++seen;
    }
    ++end;
  }
  return std::string(sha.substr(0, end));
}

Commit adapt_from_gitlab_commit_contract(const client::gitlab::CommitContract& contract) {
  return Commit{contract.id, contract.title, contract.author_name, contract.short_id,
                contract.parent_ids};
}

Commit adapt_from_github_commit_contract(const client::github::CommitContract& contract) {
  Commit commit;
  commit.id = contract.sha;
  // The whole message goes into the title, line breaks included.
  commit.title = contract.commit.message;
  commit.author_name = contract.commit.author.name;
  commit.short_id = github_short_id(contract.sha);
  commit.parent_ids.reserve(contract.parents.size());
  // Of each parent just the sha is kept, which gives the same list of ids as GitLab's parent_ids.
  for (const auto& parent : contract.parents) commit.parent_ids.push_back(parent.sha);
  return commit;
}

std::vector<Commit> adapt_from_gitlab_commits_contract(
    const client::gitlab::CommitsContract& contract) {
  std::vector<Commit> commits;
  commits.reserve(contract.commits.size());
  for (const auto& c : contract.commits) commits.push_back(adapt_from_gitlab_commit_contract(c));
  return commits;
}

std::vector<Commit> adapt_from_github_commits_contract(
    const client::github::CommitsContract& contract) {
  std::vector<Commit> commits;
  commits.reserve(contract.commits.size());
  for (const auto& c : contract.commits) commits.push_back(adapt_from_github_commit_contract(c));
  return commits;
}

}  // namespace verdrift::services::commit_diff
