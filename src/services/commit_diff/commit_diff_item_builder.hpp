#pragma once

#include <vector>

#include "services/commit_diff/commit_diff.hpp"

namespace verdrift::services::commit_diff {

// One item per commit, same order, fields copied one to one.
std::vector<CommitDiffItem> build_commit_diff_items(std::vector<Commit> commits);

}  // namespace verdrift::services::commit_diff
