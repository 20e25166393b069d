/*
 * Runs a table of QA versions through qa_is_newest against one full default-branch id, with a
 * short id that varies by row. Seven or more hex digits are expected to match as a prefix of the
 * full id in either case; other text has to equal the short id exactly.
 */
#include "services/commit_diff/qa_is_newest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verdrift::services::commit_diff {
namespace {

// Exactly 40 hex digits, so the row that appends "0" has 41 and can no longer be a prefix.
constexpr const char* kBranchId = "c3d4e5f60718293a4b5c6d7e8f90123456789012";

TEST(QaIsNewest, CommitIdsMatchTheFullIdAndAnythingElseTheShortId) {
  struct Case {
    const char* name;
    std::string qa_version;
    std::string branch_short_id;
    bool newest;
  };
  // The 12-character row outruns its 7-character short id, so only the full id can make it match.
  const std::vector<Case> cases = {
      {"full id", kBranchId, "c3d4e5f6", true},
      {"git's 7 characters", "c3d4e5f", "c3d4e5f6", true},
      {"8 characters, as GitHub's short id", "c3d4e5f6", "c3d4e5f6", true},
      {"12 characters", "c3d4e5f60718", "c3d4e5f", true},
      {"upper case", "C3D4E5F60718293A", "c3d4e5f6", true},
      {"an older commit", "c3d4e5f70718", "c3d4e5f6", false},
      {"longer than the id", std::string(kBranchId) + "0", "c3d4e5f6", false},
      {"too short to be an id", "c3d4e5", "c3d4e5f6", false},
      {"a tag equal to the short id", "v2.4.1", "v2.4.1", true},
      {"a tag", "v2.4.1", "c3d4e5f6", false},
      {"a build number", "812", "c3d4e5f6", false},
      {"a tag that differs from the short id only in case", "Release", "release", false},
      {"empty", "", "c3d4e5f6", false},
  };
  for (const auto& c : cases) {
    CommitDiff diff;
    diff.qa_hash = c.qa_version;
    diff.default_branch_hash = c.branch_short_id;
    diff.default_branch_id = kBranchId;
    EXPECT_EQ(qa_is_newest(diff), c.newest) << c.name;
  }
}

}  // namespace
}  // namespace verdrift::services::commit_diff
