/*
 * Words the warnings about a comparison and tells whether a diff calls for them. The text builders
 * work from plain counts and names, while the two predicates walk the steps through step_of and
 * stop at the first that matches.
 */
#include "services/commit_diff/diff_warnings.hpp"

#include "services/service.hpp"

namespace verdrift::services::commit_diff {

std::string commits_listed_text(const IncompleteRange& range) {
  const std::string read = std::to_string(range.read);
  const std::string total = range.total ? std::to_string(*range.total) : "more than " + read;
  return read + " of " + total + " commits";
}

std::string rollback_text(std::uint64_t production_ahead_by) {
  return rollback_text(production_ahead_by, kQaName, kProductionName);
}

std::string rollback_text(std::uint64_t to_ahead_by, std::string_view from, std::string_view to) {
  // One flag drives both the noun and the pronoun, so they agree: 1 gives "1 commit" and "it
  // back", 3 gives "3 commits" and "them back".
  const bool one = to_ahead_by == 1;
  std::string text(to);
  text += " has " + std::to_string(to_ahead_by) + (one ? " commit" : " commits") + " that ";
  text += from;
  text += " lacks: releasing ";
  text += from;
  text += " would roll ";
  text += one ? "it back" : "them back";
  return text;
}

bool rolls_back(const CommitDiff& diff) {
  for (std::size_t step = 0; step < step_count(diff); ++step) {
    if (step_of(diff, step).to_ahead_by > 0) return true;
  }
  return false;
}

bool any_range_cut(const CommitDiff& diff) {
  for (std::size_t step = 0; step < step_count(diff); ++step) {
    // Tests whether a range is present, not its counts.
    if (step_of(diff, step).incomplete_range) return true;
  }
  return false;
}

}  // namespace verdrift::services::commit_diff
