/*
 * Checks the path from a host's commit data to the items of a diff: GitHub and GitLab contracts
 * are adapted to Commit values, a list in host order is reversed with merged-in heads dropped, and
 * commits are copied into diff items. The filter cases build their commits from an id and parents,
 * then compare ids alone, so order and membership are checked together.
 */
#include "services/commit_diff/commit_filter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/commit_diff/commit_adapter.hpp"
#include "services/commit_diff/commit_diff_item_builder.hpp"

namespace verdrift::services::commit_diff {
namespace {

// Title and short id are derived from the id, so commit("F1", {"R"}) gets "title F1" and "F". F1
// and F2 share that short id; the full id tells them apart.
Commit commit(std::string id, std::vector<std::string> parents) {
  return Commit{id, "title " + id, "author", id.substr(0, 1), std::move(parents)};
}

std::vector<std::string> ids(const std::vector<Commit>& commits) {
  std::vector<std::string> out;
  for (const auto& c : commits) out.push_back(c.id);
  return out;
}

TEST(CommitFilter, ReversesAndDropsOnlyMergedInHeadsOfTheList) {
  struct Case {
    const char* name;
    std::vector<Commit> host_order;
    std::vector<std::string> expected;
  };
  // Parents such as R and X have no row of their own, which puts them outside the list. With three
  // parents A, F, G, M keeps its first parent A and drops F and G; H is nobody's parent and stays,
  // so reversal gives M, H, A.
  const std::vector<Case> cases = {
      {"empty", {}, {}},
      {"no merges: reversed",
       {commit("A", {"R"}), commit("B", {"A"}), commit("C", {"B"})},
       {"C", "B", "A"}},
      {"merged head outside the list",
       {commit("A", {"R"}), commit("B", {"A"}), commit("M", {"A", "X"})},
       {"M", "B", "A"}},
      {"merged head inside the list",
       {commit("A", {"R"}), commit("F", {"R"}), commit("M", {"A", "F"})},
       {"M", "A"}},
      {"first parent is never dropped", {commit("A", {"R"}), commit("M", {"A", "X"})}, {"M", "A"}},
      {"three parents drop the second and the third",
       {commit("A", {"R"}), commit("F", {"R"}), commit("G", {"R"}), commit("H", {"R"}),
        commit("M", {"A", "F", "G"})},
       {"M", "H", "A"}},
      {"earlier commits of a merged branch stay",
       {commit("F1", {"R"}), commit("F2", {"F1"}), commit("A", {"R"}), commit("M", {"A", "F2"})},
       {"M", "A", "F1"}},
      {"a merge commit that is itself merged in is dropped",
       {commit("A", {"R"}), commit("N", {"R", "Y"}), commit("M", {"A", "N"})},
       {"M", "A"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ids(filter_commits_difference(c.host_order)), c.expected) << c.name;
  }
}

TEST(CommitFilter, ItemsCopyEveryFieldInOrder) {
  const std::vector<Commit> commits = {Commit{"id1", "Title\nbody", "Ana", "id1s", {"p1", "p2"}},
                                       Commit{"id2", "", "", "", {}}};
  const auto items = build_commit_diff_items(commits);
  // Stops the test here on a wrong size, before the indexing below could read past the end.
  ASSERT_EQ(items.size(), 2U);
  EXPECT_EQ(items[0], (CommitDiffItem{"id1", "Title\nbody", "Ana", "id1s", {"p1", "p2"}}));
  EXPECT_EQ(items[1], (CommitDiffItem{"id2", "", "", "", {}}));
}

TEST(CommitAdapter, GithubCommitTakesWholeMessageAndEightCharacterShortId) {
  client::github::CommitContract contract;
  contract.sha = "c3d4e5f60718293a4b5c6d7e8f90123456789012";
  contract.commit.author.name = "Dana Ruiz";
  contract.commit.message = "Merge pull request #42\n\nFix rounding";
  contract.parents = {{"b2c3"}, {"0f1e"}};
  EXPECT_EQ(adapt_from_github_commit_contract(contract),
            (Commit{"c3d4e5f60718293a4b5c6d7e8f90123456789012",
                    "Merge pull request #42\n\nFix rounding",
                    "Dana Ruiz",
                    "c3d4e5f6",
                    {"b2c3", "0f1e"}}));
  EXPECT_EQ(github_short_id("abc"), "abc");
  // Each \xC3\xA9 pair is one two-byte UTF-8 character. Eight characters, 16 bytes, must survive;
  // cutting at eight bytes would leave four.
  EXPECT_EQ(github_short_id("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9xyz"),
            "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");

  // The contract brings its own short id of 11 characters, which must pass through without being
  // cut to eight.
  client::gitlab::CommitContract gitlab{"12d65c8dd2b2676fa3ac47d955accc085a37a9c1",
                                        "JS fix",
                                        "Example User",
                                        "12d65c8dd2b",
                                        {"ae73", "0b4b"}};
  EXPECT_EQ(adapt_from_gitlab_commit_contract(gitlab),
            (Commit{"12d65c8dd2b2676fa3ac47d955accc085a37a9c1",
                    "JS fix",
                    "Example User",
                    "12d65c8dd2b",
                    {"ae73", "0b4b"}}));
}

}  // namespace
}  // namespace verdrift::services::commit_diff
