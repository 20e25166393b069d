#include "cli/text_report.hpp"

#include <gtest/gtest.h>

#include "cli/report_fixture.hpp"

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

TEST(TextReport, ControlCharactersShowAsStandInsButLineFeedsStay) {
  const std::vector<ReportEntry> entries = {
      {kHostileName,
       CommitDiff{kHostileName, "q\x07", "p", "m", "", {item(kHostileTitle, "\x1b[1mEve", "s1")}}}};
  EXPECT_EQ(format_text_report(entries),
            "Service: ␛[2J#evil\xEF\xBF\xBD\n"
            "QA: q␇\n"
            "Production: p\n"
            "Commits in QA not released in production:\n"
            "[␛[1mEve] - ␛]0;pwned␇ # `rm` <b>[x](y)</b> *a_b*␍\nmore (s1)\n");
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
