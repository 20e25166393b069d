#pragma once

#include <string>
#include <vector>

#include "services/commit_diff_service/commit_diff_error.hpp"

namespace verdrift::services::commit_diff {

// One commit, whichever host it came from.
struct Commit {
  std::string id;
  std::string title;
  std::string author_name;
  std::string short_id;
  std::vector<std::string> parent_ids;

  friend bool operator==(const Commit&, const Commit&) = default;
};

// One entry of a comparison's result list.
struct CommitDiffItem {
  std::string id;
  std::string title;
  std::string author_name;
  std::string short_id;
  std::vector<std::string> parent_ids;

  friend bool operator==(const CommitDiffItem&, const CommitDiffItem&) = default;
};

// What runs in QA but not yet in Production for one service.
struct CommitDiff {
  std::string service_name;
  // Versions as the endpoints reported them, unchanged.
  std::string qa_hash;
  std::string prod_hash;
  // Short id of the last commit of the repository's default branch.
  std::string default_branch_hash;
  // In display order: the reverse of the host's order, merged-in heads dropped.
  std::vector<CommitDiffItem> items;
  // The host's page comparing Production with QA; empty when the host named none usable.
  std::string compare_url{};
  // The range was larger than the most commits read for one comparison (logged).
  bool range_cut = false;

  friend bool operator==(const CommitDiff&, const CommitDiff&) = default;
};

}  // namespace verdrift::services::commit_diff
