#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/commit_diff/commit_diff.hpp"

namespace verdrift::services::commit_diff {

// "250 of 600 commits", or "250 of more than 250 commits" when the host gave no total.
std::string commits_listed_text(const IncompleteRange& range);

// "Production has 3 commits that QA lacks: releasing QA would roll them back".
std::string rollback_text(std::uint64_t production_ahead_by);
// The same for any step: "staging has 3 commits that qa lacks: releasing qa would roll them back".
std::string rollback_text(std::uint64_t to_ahead_by, std::string_view from, std::string_view to);

// Whether some step's later environment runs commits its earlier one lacks.
bool rolls_back(const CommitDiff& diff);
// Whether some step's range was read in part.
bool any_range_cut(const CommitDiff& diff);

}  // namespace verdrift::services::commit_diff
