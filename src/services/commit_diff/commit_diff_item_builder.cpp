/*
 * Turns commits into result items by moving each field across, which is why the list is taken by
 * value: a caller that still needs its commits must pass a copy.
 */
#include "services/commit_diff/commit_diff_item_builder.hpp"

#include <utility>

namespace verdrift::services::commit_diff {

std::vector<CommitDiffItem> build_commit_diff_items(std::vector<Commit> commits) {
  std::vector<CommitDiffItem> items;
  items.reserve(commits.size());
  for (auto& commit : commits) {
    items.push_back(CommitDiffItem{std::move(commit.id), std::move(commit.title),
                                   std::move(commit.author_name), std::move(commit.short_id),
                                   std::move(commit.parent_ids)});
  }
  return items;
}

}  // namespace verdrift::services::commit_diff
