/*
 * Filters in two passes, because a merged head may come before or after its merge in the list.
 */
#include "services/commit_diff/commit_filter.hpp"

#include <string>
#include <unordered_set>

namespace verdrift::services::commit_diff {

std::vector<Commit> filter_commits_difference(std::vector<Commit> commits) {
  // Copies, not views: the commits are moved out below.
  std::unordered_set<std::string> merged_heads;
  for (const auto& commit : commits) {
    // Parent 0 is the line merged into. For a, b (parent a), m (parents a, b), b is dropped,
    // giving m, a.
    for (std::size_t i = 1; i < commit.parent_ids.size(); ++i) {
      merged_heads.insert(commit.parent_ids[i]);
    }
  }
  std::vector<Commit> kept;
  kept.reserve(commits.size());
  for (std::size_t i = commits.size(); i-- > 0;) {
    if (!merged_heads.contains(commits[i].id)) kept.push_back(std::move(commits[i]));
  }
  return kept;
}

}  // namespace verdrift::services::commit_diff
