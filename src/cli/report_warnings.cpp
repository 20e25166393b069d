/*
 * Walks the steps of a diff and gathers up to two warnings from each, the incomplete range before
 * the rollback. A complete diff without rollbacks gives an empty list.
 */
#include "cli/report_warnings.hpp"

#include "services/commit_diff/diff_warnings.hpp"

namespace verdrift::cli {

std::vector<std::string> report_warnings(const services::commit_diff::CommitDiff& diff) {
  std::vector<std::string> warnings;
  const std::size_t steps = services::commit_diff::step_count(diff);
  for (std::size_t i = 0; i < steps; ++i) {
    const auto step = services::commit_diff::step_of(diff, i);
    if (step.incomplete_range) {
      std::string warning = "incomplete";
      // With a single step there is nothing to tell apart, so its line goes without the
      // environment names.
      if (steps > 1) {
        warning.append(" (").append(step.from).append(" to ").append(step.to).append(")");
      }
      warning +=
          ": " + services::commit_diff::commits_listed_text(*step.incomplete_range) + " listed";
      warnings.push_back(std::move(warning));
    }
    if (step.to_ahead_by > 0) {
      warnings.push_back(
          services::commit_diff::rollback_text(step.to_ahead_by, step.from, step.to));
    }
  }
  return warnings;
}

}  // namespace verdrift::cli
