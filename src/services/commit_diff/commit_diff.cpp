/*
 * Gives uniform access to the steps of a comparison, although the last step is stored in the
 * fields of CommitDiff itself and only those before it in earlier_steps.
 */
#include "services/commit_diff/commit_diff.hpp"

#include "services/service.hpp"

namespace verdrift::services::commit_diff {

std::size_t step_count(const CommitDiff& diff) { return diff.earlier_steps.size() + 1; }

StepView step_of(const CommitDiff& diff, std::size_t index) {
  // Step i leads from environment i to i + 1, so environments needs at least one entry more than
  // earlier_steps. Any index past the earlier steps yields the last step.
  if (index < diff.earlier_steps.size()) {
    const StepDiff& step = diff.earlier_steps[index];
    return {step.from,
            step.to,
            diff.environments[index].commit,
            diff.environments[index + 1].commit,
            step.items,
            step.compare_url,
            step.incomplete_range,
            step.to_ahead_by};
  }
  // With fewer than two environments the fixed QA and Production names are used; otherwise the
  // names are views into diff, which must outlive them.
  const bool pipeline = diff.environments.size() >= 2;
  const std::size_t last = diff.environments.size();
  return {pipeline ? std::string_view(diff.environments[last - 2].name) : kQaName,
          pipeline ? std::string_view(diff.environments[last - 1].name) : kProductionName,
          diff.qa_hash,
          diff.prod_hash,
          diff.items,
          diff.compare_url,
          diff.incomplete_range,
          diff.production_ahead_by};
}

std::string_view earliest_version(const CommitDiff& diff) {
  return diff.environments.empty() ? std::string_view(diff.qa_hash)
                                   : std::string_view(diff.environments.front().commit);
}

}  // namespace verdrift::services::commit_diff
