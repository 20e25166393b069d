#pragma once

#include <cstdint>
#include <vector>

#include "client/github/github_contracts.hpp"
#include "client/gitlab/gitlab_contracts.hpp"
#include "services/commit_diff/commit_diff.hpp"

namespace verdrift::services::commit_diff {

// Each takes its record by value: moved in, nothing of it is copied.
Commit adapt_from_gitlab_commit_contract(client::gitlab::CommitContract contract);
// The title is the whole message; the short id is the first 8 characters of the sha.
Commit adapt_from_github_commit_contract(client::github::CommitContract contract);

// A compare answer to commits, in the host's order.
std::vector<Commit> adapt_from_gitlab_commits_contract(client::gitlab::CommitsContract contract);
std::vector<Commit> adapt_from_github_commits_contract(client::github::CommitsContract contract);

// The commits Production runs that QA lacks, from a compare answer whose base is Production:
// `behind_by` when the answer says QA is behind or has diverged, else none.
std::uint64_t github_production_ahead_by(const client::github::CommitsContract& contract);

// GitHub sends no abbreviated id: the first 8 characters of the full hash stand in for it.
std::string github_short_id(std::string_view sha);

}  // namespace verdrift::services::commit_diff
