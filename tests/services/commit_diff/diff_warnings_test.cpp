#include "services/commit_diff/diff_warnings.hpp"

#include <gtest/gtest.h>

namespace verdrift::services::commit_diff {
namespace {

TEST(DiffWarnings, IncompleteRangesSayWhatTheHostCounted) {
  EXPECT_EQ(commits_listed_text({250, 600}), "250 of 600 commits");
  EXPECT_EQ(commits_listed_text({100, std::nullopt}), "100 of more than 100 commits");
}

TEST(DiffWarnings, RollbackSentenceAgreesWithItsCount) {
  EXPECT_EQ(rollback_text(1),
            "Production has 1 commit that QA lacks: releasing QA would roll it back");
  EXPECT_EQ(rollback_text(3),
            "Production has 3 commits that QA lacks: releasing QA would roll them back");
}

}  // namespace
}  // namespace verdrift::services::commit_diff
