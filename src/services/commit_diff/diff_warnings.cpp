#include "services/commit_diff/diff_warnings.hpp"

namespace verdrift::services::commit_diff {

std::string commits_listed_text(const IncompleteRange& range) {
  const std::string read = std::to_string(range.read);
  const std::string total = range.total ? std::to_string(*range.total) : "more than " + read;
  return read + " of " + total + " commits";
}

std::string rollback_text(std::uint64_t production_ahead_by) {
  const bool one = production_ahead_by == 1;
  return "Production has " + std::to_string(production_ahead_by) + (one ? " commit" : " commits") +
         " that QA lacks: releasing QA would roll " + (one ? "it" : "them") + " back";
}

}  // namespace verdrift::services::commit_diff
