#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/commit_diff/commit_diff_error.hpp"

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

// A range that could not be read whole: the commits read (merged-in heads included) and the
// host's count of the whole range, when the host gives one.
struct IncompleteRange {
  std::size_t read = 0;
  std::optional<std::uint64_t> total;

  friend bool operator==(const IncompleteRange&, const IncompleteRange&) = default;
};

// What runs in QA but not yet in Production for one service.
struct CommitDiff {
  std::string service_name;
  // Versions as the endpoints reported them, unchanged.
  std::string qa_hash;
  std::string prod_hash;
  // The last commit of the repository's default branch: its short id (shown) and full id.
  std::string default_branch_hash;
  std::string default_branch_id;
  // In display order: the reverse of the host's order, merged-in heads dropped.
  std::vector<CommitDiffItem> items;
  // The host's page comparing Production with QA; empty when the host named none usable.
  std::string compare_url{};
  // Set when `items` holds only part of the range (logged).
  std::optional<IncompleteRange> incomplete_range{};
  // Commits Production runs that QA lacks: releasing QA would roll them back.
  std::uint64_t production_ahead_by = 0;

  friend bool operator==(const CommitDiff&, const CommitDiff&) = default;
};

}  // namespace verdrift::services::commit_diff
