/*
 * Checks the wording of the range and rollback texts, and the two predicates that look for either
 * condition in a diff. Both must search the last step, kept in the diff's own fields, and the ones
 * in earlier_steps.
 */
#include "services/commit_diff/diff_warnings.hpp"

#include <gtest/gtest.h>

#include "support/pipeline_diff.hpp"

namespace verdrift::services::commit_diff {
namespace {

TEST(DiffWarnings, IncompleteRangesSayWhatTheHostCounted) {
  EXPECT_EQ(commits_listed_text({250, 600}), "250 of 600 commits");
  EXPECT_EQ(commits_listed_text({100, std::nullopt}), "100 of more than 100 commits");
}

TEST(DiffWarnings, RollbackSentenceAgreesWithItsCount) {
  // The sentence has no full stop; the log lines that carry it end with one.
  EXPECT_EQ(rollback_text(1),
            "Production has 1 commit that QA lacks: releasing QA would roll it back");
  EXPECT_EQ(rollback_text(3),
            "Production has 3 commits that QA lacks: releasing QA would roll them back");
}

TEST(DiffWarnings, ARollbackOrACutRangeInAnyStepCounts) {
  CommitDiff earlier = testing::four_environment_diff();  // qa → staging rolls back
  CommitDiff last = testing::three_environment_diff();    // staging → production does
  CommitDiff none = testing::four_environment_diff();
  // Index 1 is qa to staging. Clearing its count must turn the answer false, so no other step of
  // this diff may roll back.
  none.earlier_steps[1].to_ahead_by = 0;
  CommitDiff plain{"shop", "q", "p", "m", "", {}};
  CommitDiff plain_back = plain;
  plain_back.production_ahead_by = 2;
  EXPECT_TRUE(rolls_back(earlier));
  EXPECT_TRUE(rolls_back(last));
  EXPECT_FALSE(rolls_back(none));
  EXPECT_FALSE(rolls_back(plain));
  EXPECT_TRUE(rolls_back(plain_back));

  EXPECT_TRUE(any_range_cut(earlier));  // its last step
  EXPECT_FALSE(any_range_cut(last));
  // Puts the cut in the first step of a diff that had none.
  last.earlier_steps[0].incomplete_range = IncompleteRange{5, std::nullopt};
  EXPECT_TRUE(any_range_cut(last));
  EXPECT_FALSE(any_range_cut(plain));
  plain.incomplete_range = IncompleteRange{5, 9};
  EXPECT_TRUE(any_range_cut(plain));
}

}  // namespace
}  // namespace verdrift::services::commit_diff
