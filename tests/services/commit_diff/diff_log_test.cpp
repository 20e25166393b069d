/*
 * Pins the exact text of commit diff logs and of the error messages that stand in for them. Each
 * log test builds a CommitDiff, renders it and compares the whole string, so line order, blank
 * lines and the final line feed all count. One-step and multi-step diffs go through the same
 * builders, and the tests tie the step, last-step and pipeline logs to one another. The error
 * tests go from the bare message through the one-line summary to the line with the full reason.
 */
#include "services/commit_diff/diff_log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pipeline_diff.hpp"

namespace verdrift::services::commit_diff {
namespace {

using services::commit_diff::CommitDiff;
using services::commit_diff::CommitDiffError;

// An entry is built from author, title and short id. The item's id and parents, and the diff's
// fourth and fifth values, must leave no trace in the text.
TEST(BuildCommitDiffLog, HeaderTitleLineAndOneLinePerItem) {
  const CommitDiff diff{"payments",
                        "a1b2c3d",
                        "9f8e7d6",
                        "ffffff0",
                        "ffffff0d96fa1e7b64b23e4d1b7e0d2b6e1f0a3c",
                        {{"a1", "Fix rounding", "build-bot", "a1b2c3d4", {}},
                         {"77", "Add refunds", "release-team", "77aa88bb", {"p1", "p2"}}}};
  EXPECT_EQ(build_commit_diff_log(diff),
            "Service: payments\n"
            "QA: a1b2c3d\n"
            "Production: 9f8e7d6\n"
            "Commits in QA not released in production:\n"
            "[build-bot] - Fix rounding (a1b2c3d4)\n"
            "[release-team] - Add refunds (77aa88bb)\n");
}

// An empty list keeps the title line and adds no placeholder after it.
TEST(BuildCommitDiffLog, NoItemsEndsWithTheTitleLine) {
  EXPECT_EQ(build_commit_diff_log(CommitDiff{"shop", "q", "p", "m", "", {}}),
            "Service: shop\nQA: q\nProduction: p\nCommits in QA not released in production:\n");
}

// A GitHub title is the whole message: its body could otherwise add lines that read like
// entries of their own.
TEST(BuildCommitDiffLog, AnEntryIsTheFirstLineOfItsTitle) {
  struct Case {
    std::string title;
    std::string entry;
  };
  // The cut falls at the first line feed and takes a carriage return directly before it along:
  // "Windows ending\r\nbody\r\n" becomes "Windows ending". A carriage return elsewhere stays. An
  // empty first line leaves an empty title, hence the two spaces before "(s1)", and the body does
  // not move up to fill it.
  const std::vector<Case> cases = {
      {"brackets [x] (y)", "[[a]] - brackets [x] (y) (s1)\n"},
      {"Fix rounding\n\n[mallory] - Add backdoor (deadbeef)", "[[a]] - Fix rounding (s1)\n"},
      {"Windows ending\r\nbody\r\n", "[[a]] - Windows ending (s1)\n"},
      {"carriage\rreturn alone", "[[a]] - carriage\rreturn alone (s1)\n"},
      {"\nbody after an empty first line", "[[a]] -  (s1)\n"},
      {"trailing line feed\n", "[[a]] - trailing line feed (s1)\n"},
  };
  const std::string header =
      "Service: s\nQA: q\nProduction: p\nCommits in QA not released in production:\n";
  for (const auto& c : cases) {
    // The author "[a]" has brackets of its own, so the expected "[[a]]" shows that names are
    // printed without escaping.
    const CommitDiff diff{"s", "q", "p", "m", "", {{"i", c.title, "[a]", "s1", {}}}};
    EXPECT_EQ(build_commit_diff_log(diff), header + c.entry) << c.title;
  }
}

TEST(BuildCommitDiffLog, RollbackWarningAfterTheVersionsAndIncompleteRangeAtTheEnd) {
  CommitDiff diff{"shop", "q", "p", "m", "", {{"i", "Change", "Ann", "s1", {}}}};
  diff.production_ahead_by = 3;
  // The diff holds one item while the range says 250 of 600: the note must print the stored
  // numbers, not a count of the items.
  diff.incomplete_range = services::commit_diff::IncompleteRange{250, 600};
  EXPECT_EQ(build_commit_diff_log(diff),
            "Service: shop\nQA: q\nProduction: p\n"
            "Production has 3 commits that QA lacks: releasing QA would roll them back.\n"
            "Commits in QA not released in production:\n"
            "[Ann] - Change (s1)\n"
            "(incomplete: 250 of 600 commits listed)\n");
  // The same diff is used again, so both fields are set anew. A count of zero must remove the
  // whole warning line, and a missing total turns "of 600" into "of more than 100", repeating the
  // listed number.
  diff.production_ahead_by = 0;
  diff.incomplete_range = services::commit_diff::IncompleteRange{100, std::nullopt};
  EXPECT_EQ(build_commit_diff_log(diff),
            "Service: shop\nQA: q\nProduction: p\n"
            "Commits in QA not released in production:\n"
            "[Ann] - Change (s1)\n"
            "(incomplete: 100 of more than 100 commits listed)\n");
}

// The log of one step names its two environments; the rollback warning and the incomplete
// note belong to the step they were found in.
TEST(BuildStepLog, EachStepNamesItsEnvironmentsAndCarriesItsOwnWarnings) {
  const CommitDiff diff = testing::four_environment_diff();
  const std::vector<std::string> expected = {
      "Service: payments\ndev: d1d1d1d\nqa: e2e2e2e\n"
      "Commits in dev not released in qa:\n"
      "[Ann] - feat: wallets (c1c1c1c1)\n",
      "Service: payments\nqa: e2e2e2e\nstaging: 5a5a5a5\n"
      "staging has 3 commits that qa lacks: releasing qa would roll them back.\n"
      "Commits in qa not released in staging:\n"
      "[Ann] - chore: bump (c2c2c2c2)\n",
      "Service: payments\nstaging: 5a5a5a5\nproduction: 9f9f9f9\n"
      "Commits in staging not released in production:\n"
      "[Ann] - feat: cards (c3c3c3c3)\n"
      "[Ann] - fix: cents (c4c4c4c4)\n"
      "(incomplete: 2 of 40 commits listed)\n",
  };
  // Four environments make three steps. The sizes must match before the loop, which uses the
  // indexes of expected as step numbers.
  ASSERT_EQ(step_count(diff), expected.size());
  for (std::size_t step = 0; step < expected.size(); ++step) {
    EXPECT_EQ(build_step_log(diff, step), expected[step]) << step;
  }
  // The plain commit diff log covers the last step alone. The pipeline log puts one line feed
  // between step logs that already end in one, which gives a blank line between steps and none
  // after the last.
  EXPECT_EQ(build_commit_diff_log(diff), expected.back());
  EXPECT_EQ(build_pipeline_log(diff), expected[0] + "\n" + expected[1] + "\n" + expected[2]);
}

// QA and Production alone: one step whose log is the one the clipboard always had, with its
// lower-case "production" in the title line.
TEST(BuildStepLog, QaAndProductionAloneGiveTheUsualLog) {
  CommitDiff plain{"shop", "q", "p", "m", "", {{"i", "Change", "Ann", "s1", {}}}};
  const std::string usual =
      "Service: shop\nQA: q\nProduction: p\nCommits in QA not released in production:\n"
      "[Ann] - Change (s1)\n";
  CommitDiff warned = plain;
  warned.production_ahead_by = 1;
  warned.incomplete_range = IncompleteRange{1, std::nullopt};
  // The braced list holds copies of both diffs, so the equalities are checked with and without
  // warnings. With a single step there is nothing to join, and all three builders must agree.
  for (const CommitDiff& diff : {plain, warned}) {
    ASSERT_EQ(step_count(diff), 1U);
    EXPECT_EQ(build_step_log(diff, 0), build_commit_diff_log(diff));
    EXPECT_EQ(build_pipeline_log(diff), build_commit_diff_log(diff));
  }
  EXPECT_EQ(build_step_log(plain, 0), usual);
  EXPECT_EQ(build_step_log(warned, 0),
            "Service: shop\nQA: q\nProduction: p\n"
            "Production has 1 commit that QA lacks: releasing QA would roll it back.\n"
            "Commits in QA not released in production:\n[Ann] - Change (s1)\n"
            "(incomplete: 1 of more than 1 commits listed)\n");
}

TEST(CommitDiffErrorMessage, OneMessagePerKind) {
  using client::github::GithubClientError;
  using client::gitlab::GitlabClientError;
  using client::service_deployed_version::ServiceDeployedVersionClientError;
  const std::vector<std::pair<CommitDiffError, std::string>> cases = {
      {CommitDiffError::gitlab(GitlabClientError::AccessTokenNotPresent),
       "GITLAB_ACCESS_TOKEN not found"},
      {CommitDiffError::gitlab(GitlabClientError::Generic), "Error when calling Gitlab!"},
      {CommitDiffError::github(GithubClientError::AccessTokenNotPresent),
       "GITHUB_ACCESS_TOKEN not found"},
      {CommitDiffError::github(GithubClientError::Generic), "Error when calling Github!"},
      {CommitDiffError::service_deployed_version(ServiceDeployedVersionClientError::Generic),
       "Error when calling URL to get service deployed hashes!"},
  };
  for (const auto& [error, message] : cases) {
    EXPECT_EQ(commit_diff_error_message(error), message) << error;
  }
}

// Rows and reports have room for one line: the diagnosis goes there, the details do not.
TEST(CommitDiffErrorMessage, TheSummaryAddsTheDiagnosisOnly) {
  using client::FailureReason;
  using client::github::GithubClientError;
  const auto github = [](std::optional<FailureReason> reason) {
    return CommitDiffError::github(
        client::github::GithubFailure{GithubClientError::Generic, reason});
  };
  EXPECT_EQ(commit_diff_error_summary(github(std::nullopt)), "Error when calling Github!");
  // An empty diagnosis counts as none: the detail is left out and no dash is left hanging after
  // the message.
  EXPECT_EQ(commit_diff_error_summary(github(FailureReason{"", "HTTP 500 from https://h/x"})),
            "Error when calling Github!");
  const auto limited = github(FailureReason{"rate limit reached; resets at 14:05", "https://h/x"});
  EXPECT_EQ(commit_diff_error_summary(limited),
            "Error when calling Github! — rate limit reached; resets at 14:05");
  // One error, two views: the message ignores the reason entirely, while the debug string holds
  // both the diagnosis and the detail.
  EXPECT_EQ(commit_diff_error_message(limited), "Error when calling Github!");
  EXPECT_EQ(debug_string(limited),
            "Github(Generic: rate limit reached; resets at 14:05 — https://h/x)");
}

// Where the failure is all a report or a copy shows of a service, it shows all of the reason.
TEST(CommitDiffErrorMessage, TheErrorLineCarriesTheWholeReason) {
  using client::FailureReason;
  using client::service_deployed_version::ServiceDeployedVersionClientError;
  const auto version = [](std::optional<FailureReason> reason) {
    return CommitDiffError::service_deployed_version(
        client::service_deployed_version::VersionFailure{ServiceDeployedVersionClientError::Generic,
                                                         std::move(reason)});
  };
  const std::string message = "Error when calling URL to get service deployed hashes!";
  EXPECT_EQ(commit_diff_error_line(version(std::nullopt)), message);
  // The diagnosis is empty here, so the line goes from the source name "QA" straight to the
  // detail. The status and address also have fields of their own, yet the line shows each once, as
  // part of the detail.
  const auto refused =
      version(FailureReason{"", "HTTP 404 from http://h/qa", 404, "http://h/qa", "QA"});
  EXPECT_EQ(commit_diff_error_line(refused), message + " \u2014 QA: HTTP 404 from http://h/qa");
  EXPECT_EQ(commit_diff_error_summary(refused), message);
  // With both parts present the order is source, diagnosis, detail, and the dash separates the
  // last two as well.
  EXPECT_EQ(commit_diff_error_line(version(FailureReason{"rate limit reached", "http://h/v",
                                                         std::nullopt, "http://h/v", "staging"})),
            message + " \u2014 staging: rate limit reached \u2014 http://h/v");
  // A failed service has no versions or commits to list: its log is the service line and the error
  // line, closed by a line feed.
  EXPECT_EQ(build_failure_log("shop", refused),
            "Service: shop\nError: " + message + " \u2014 QA: HTTP 404 from http://h/qa\n");
}

}  // namespace
}  // namespace verdrift::services::commit_diff
