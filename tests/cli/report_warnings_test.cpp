#include "cli/report_warnings.hpp"

#include <gtest/gtest.h>

#include "support/pipeline_diff.hpp"

namespace verdrift::cli {
namespace {

using services::commit_diff::CommitDiff;

TEST(ReportWarnings, OnePerIncompleteStepAndPerRollbackEarliestFirst) {
  CommitDiff plain{"shop", "q", "p", "m", "", {}};
  plain.incomplete_range = services::commit_diff::IncompleteRange{250, 600};
  plain.production_ahead_by = 2;
  CommitDiff four = verdrift::testing::four_environment_diff();
  four.earlier_steps[0].incomplete_range = services::commit_diff::IncompleteRange{7, std::nullopt};
  struct Case {
    CommitDiff diff;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {CommitDiff{"shop", "q", "p", "m", "", {}}, {}},
      {plain,
       {"incomplete: 250 of 600 commits listed",
        "Production has 2 commits that QA lacks: releasing QA would roll them back"}},
      {four,
       {"incomplete (dev to qa): 7 of more than 7 commits listed",
        "staging has 3 commits that qa lacks: releasing qa would roll them back",
        "incomplete (staging to production): 2 of 40 commits listed"}},
      {verdrift::testing::three_environment_diff(),
       {"production has 1 commit that staging lacks: releasing staging would roll it back"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(report_warnings(c.diff), c.warnings) << c.diff.service_name;
  }
}

}  // namespace
}  // namespace verdrift::cli
