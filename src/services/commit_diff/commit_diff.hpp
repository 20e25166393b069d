#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// The version one environment runs, as its endpoint reported it.
struct EnvironmentVersion {
  std::string name;
  std::string commit;

  friend bool operator==(const EnvironmentVersion&, const EnvironmentVersion&) = default;
};

// What one environment runs that the next one of the pipeline does not yet run.
struct StepDiff {
  std::string from;
  std::string to;
  std::vector<CommitDiffItem> items;  // display order
  std::string compare_url{};
  std::optional<IncompleteRange> incomplete_range{};
  // Commits `to` runs that `from` lacks: releasing `from` would roll them back.
  std::uint64_t to_ahead_by = 0;

  friend bool operator==(const StepDiff&, const StepDiff&) = default;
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
  // A pipeline of more than two environments: each one's version, earliest first, and the
  // steps between neighbours but the last. The fields above are the last step (`qa_hash` its
  // first environment's version, `prod_hash` its second's), so whatever reads only them reads
  // the step into the last environment. Both empty for QA and Production alone.
  std::vector<EnvironmentVersion> environments{};
  std::vector<StepDiff> earlier_steps{};

  friend bool operator==(const CommitDiff&, const CommitDiff&) = default;
};

// One step of a result seen in place; valid while the result is.
struct StepView {
  std::string_view from;
  std::string_view to;
  std::string_view from_version;
  std::string_view to_version;
  const std::vector<CommitDiffItem>& items;
  std::string_view compare_url;
  const std::optional<IncompleteRange>& incomplete_range;
  std::uint64_t to_ahead_by;
};

// 1 for QA and Production alone.
std::size_t step_count(const CommitDiff& diff);
// `index` below step_count(diff); the last step is the result's own fields.
StepView step_of(const CommitDiff& diff, std::size_t index);
// The version the earliest environment runs: QA's for QA and Production alone.
std::string_view earliest_version(const CommitDiff& diff);

}  // namespace verdrift::services::commit_diff
