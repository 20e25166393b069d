#include "cli/markdown_report.hpp"

#include <gtest/gtest.h>

#include "cli/report_fixture.hpp"

namespace verdrift::cli {
namespace {

using namespace testing;  // NOLINT: the report fixture

TEST(MarkdownReport, SectionsPerServiceWithCommitsGroupedByType) {
  EXPECT_EQ(format_markdown_report(sample_entries()),
            "## billing\n"
            "\n"
            "- QA: c3d4e5f6\n"
            "- Production: 9f8e7d6c\n"
            "- Main/Master: 0000beef (QA is not the latest version)\n"
            "\n"
            "### Features\n"
            "\n"
            "- feat(vat): add rounding rules (c3d4e5f6, Dana Ruiz)\n"
            "\n"
            "### Fixes\n"
            "\n"
            "- fix: keep cents (11aa22bb, Lee)\n"
            "\n"
            "### Other\n"
            "\n"
            "- Merge branch 'topic' (aa552956, Merge Bot)\n"
            "\n"
            "## ledger\n"
            "\n"
            "- QA: abc\n"
            "- Production: abc\n"
            "- Main/Master: abc\n"
            "\n"
            "No pending commits.\n"
            "\n"
            "## Orders\n"
            "\n"
            "Error: Error when calling Github!\n");
}

TEST(MarkdownReport, EmptyGroupsAreLeftOutAndOnlyTheSubjectLineIsListed) {
  const std::vector<ReportEntry> entries = {
      {"api", CommitDiff{"api",
                         "q",
                         "p",
                         "q",
                         "",
                         {item("fix: one\r\n\r\nlong body\n- not a bullet", "A", "s1")}}}};
  EXPECT_EQ(
      format_markdown_report(entries),
      "## api\n\n- QA: q\n- Production: p\n- Main/Master: q\n\n### Fixes\n\n- fix: one (s1, A)\n");
}

TEST(MarkdownReport, IncompleteRangeUnderTheHeadingAndRollbackAfterTheVersions) {
  CommitDiff diff{"api", "q", "p", "q", "", {item("fix: one", "A", "s1")}};
  diff.incomplete_range = services::commit_diff::IncompleteRange{250, 600};
  diff.production_ahead_by = 1;
  const std::vector<ReportEntry> entries = {{"api", diff}};
  EXPECT_EQ(format_markdown_report(entries),
            "## api\n"
            "\nIncomplete: 250 of 600 commits listed.\n"
            "\n- QA: q\n- Production: p\n- Main/Master: q\n"
            "\n**Production has 1 commit that QA lacks: releasing QA would roll it back.**\n"
            "\n### Fixes\n\n- fix: one (s1, A)\n");
}

TEST(MarkdownReport, HostileNamesAndTitlesStayInert) {
  const std::vector<ReportEntry> entries = {
      {kHostileName,
       CommitDiff{kHostileName, "q", "p", "q", "", {item(kHostileTitle, "<Eve>", "s`1")}}},
      {"\n# injected", tl::unexpected(CommitDiffError::gitlab(
                           client::gitlab::GitlabClientError::AccessTokenNotPresent))}};
  EXPECT_EQ(format_markdown_report(entries),
            "## ␛\\[2J\\#evil\xEF\xBF\xBD\n"
            "\n- QA: q\n- Production: p\n- Main/Master: q\n"
            "\n### Other\n\n"
            "- ␛\\]0;pwned␇ \\# \\`rm\\` \\<b\\>\\[x\\](y)\\</b\\> \\*a\\_b\\* (s\\`1, \\<Eve\\>)\n"
            "\n## ␊\\# injected\n\nError: GITLAB_ACCESS_TOKEN not found\n");
}

TEST(MarkdownInline, EscapesStructureAndShowsControls) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain text, (parens) and 'quotes'!", "plain text, (parens) and 'quotes'!"},
      {"# heading", "\\# heading"},
      {"`code`", "\\`code\\`"},
      {"<img src=x>", "\\<img src=x\\>"},
      {"[link](http://x)", "\\[link\\](http://x)"},
      {"*a* _b_ ~~c~~", "\\*a\\* \\_b\\_ \\~\\~c\\~\\~"},
      {"&lt; \\", "\\&lt; \\\\"},
      {"a\nb\tc\r", "a␊b␉c␍"},
      {"\x1b[31m\x7f", "␛\\[31m␡"},
      {"caf\xC3\xA9 \xC3", "café \xEF\xBF\xBD"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(markdown_inline(text), expected) << text;
}

TEST(ReleaseNoteGroup, ConventionalTypes) {
  using G = ReleaseNoteGroup;
  const std::vector<std::pair<std::string, G>> cases = {
      {"feat: add refunds", G::Features},
      {"feat(api): add refunds", G::Features},
      {"feat!: drop v1", G::Features},
      {"feat(api)!: drop v1", G::Features},
      {"Feat: capitalised", G::Features},
      {"fix: rounding", G::Fixes},
      {"fix(db)!: migrate", G::Fixes},
      {"fixup! fix: rounding", G::Other},
      {"feature: not a type", G::Other},
      {"feat add refunds", G::Other},
      {"feat(unclosed: x", G::Other},
      {"chore: bump", G::Other},
      {": nothing", G::Other},
      {"", G::Other},
      {"Merge branch 'fix: x'", G::Other},
  };
  for (const auto& [title, group] : cases) EXPECT_EQ(release_note_group(title), group) << title;
}

}  // namespace
}  // namespace verdrift::cli
