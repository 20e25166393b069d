#include "cli/text_report.hpp"

#include <gtest/gtest.h>

#include "cli/report_fixture.hpp"
#include "services/commit_diff/diff_log.hpp"
#include "support/pipeline_diff.hpp"

namespace verdrift::cli {
namespace {

using namespace testing;  // the report fixture

TEST(TextReport, DiffLogsSeparatedByABlankLineWithoutTheFailedServices) {
  EXPECT_EQ(format_text_report(sample_entries()),
            "Service: billing\n"
            "QA: c3d4e5f6\n"
            "Production: 9f8e7d6c\n"
            "Commits in QA not released in production:\n"
            "[Dana Ruiz] - feat(vat): add rounding rules (c3d4e5f6)\n"
            "[Merge Bot] - Merge branch 'topic' (aa552956)\n"
            "[Lee] - fix: keep cents (11aa22bb)\n"
            "\n"
            "Service: ledger\n"
            "QA: abc\n"
            "Production: abc\n"
            "Commits in QA not released in production:\n");
  const std::vector<ReportEntry> failed_only = {sample_entries().back()};
  EXPECT_EQ(format_text_report(failed_only), "");
}

TEST(TextReport, APipelineGivesOneLogPerStepEarliestFirst) {
  const std::vector<ReportEntry> entries = {
      {"payments", verdrift::testing::four_environment_diff()},
      {"ledger", verdrift::testing::three_environment_diff()},
      sample_entries()[1],
  };
  const std::string out = format_text_report(entries);
  EXPECT_EQ(out, services::commit_diff::build_pipeline_log(*entries[0].result) + "\n" +
                     services::commit_diff::build_pipeline_log(*entries[1].result) + "\n" +
                     services::commit_diff::build_commit_diff_log(*entries[2].result));
  EXPECT_NE(out.find("Service: payments\ndev: d1d1d1d\nqa: e2e2e2e\n"
                     "Commits in dev not released in qa:\n[Ann] - feat: wallets (c1c1c1c1)\n\n"
                     "Service: payments\nqa: e2e2e2e\nstaging: 5a5a5a5\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Service: ledger\nqa: e2e2e2e\nstaging: 7b7b7b7\n"
                     "Commits in qa not released in staging:\n\n"
                     "Service: ledger\nstaging: 7b7b7b7\nproduction: 8c8c8c8\n"
                     "production has 1 commit that staging lacks"),
            std::string::npos)
      << out;
}

TEST(TextReport, EnvironmentNamesShowControlCharactersAsStandIns) {
  CommitDiff diff = verdrift::testing::three_environment_diff();
  diff.environments[1].name = "stag\x1b[2Jing";
  diff.earlier_steps[0].to = diff.environments[1].name;
  const std::vector<ReportEntry> entries = {{"ledger", diff}};
  const std::string out = format_text_report(entries);
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_NE(out.find("stag\u241b[2Jing: 7b7b7b7\n"), std::string::npos) << out;
}

TEST(TextReport, ControlCharactersShowAsStandInsAndATitleKeepsItsFirstLine) {
  const std::vector<ReportEntry> entries = {
      {kHostileName,
       CommitDiff{kHostileName, "q\x07", "p", "m", "", {item(kHostileTitle, "\x1b[1mEve", "s1")}}}};
  EXPECT_EQ(format_text_report(entries),
            "Service: ␛[2J#evil\xEF\xBF\xBD\n"
            "QA: q␇\n"
            "Production: p\n"
            "Commits in QA not released in production:\n"
            "[␛[1mEve] - ␛]0;pwned␇ # `rm` <b>[x](y)</b> *a_b* (s1)\n");
}

TEST(TextReport, InvisibleAndDirectionChangingCharactersShowAsStandIns) {
  const std::vector<ReportEntry> entries = {
      {"x", CommitDiff{"\u202Ex", "q", "p", "m", "", {item(kDisguisedTitle, "\u200DEve", "s1")}}}};
  EXPECT_EQ(format_text_report(entries),
            "Service: \uFFFDx\n"
            "QA: q\n"
            "Production: p\n"
            "Commits in QA not released in production:\n"
            "[\uFFFDEve] - " +
                kDisguisedTitleShown + " (s1)\n");
}

}  // namespace
}  // namespace verdrift::cli
