#pragma once

#include <vector>

#include "services/commit_diff/commit_diff.hpp"

namespace verdrift::services::commit_diff {

// Drops every commit that is a non-first parent of a merge commit in the same list (the head
// of a merged branch) and reverses the host's order.
std::vector<Commit> filter_commits_difference(std::vector<Commit> commits);

}  // namespace verdrift::services::commit_diff
