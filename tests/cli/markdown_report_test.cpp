/*
 * Checks the Markdown report in two ways: against exact text, and by rendering it with cmark-gfm
 * and examining the HTML. format_markdown_report writes a section per service and a subsection per
 * step for pipelines, sorts commits into groups with release_note_group, and shows names, titles
 * and failure reasons as plain text. The escaping that markdown_inline does is also tested by
 * itself. The renderer test needs cmark-gfm to be installed, and it fails without it.
 */
#include "cli/markdown_report.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/report_fixture.hpp"
#include "support/pipeline_diff.hpp"
#include "support/temp_dir.hpp"

namespace verdrift::cli {
namespace {

using namespace testing;  // the report fixture

TEST(MarkdownReport, SectionsPerServiceWithCommitsGroupedByType) {
  // QA runs c3d4e5f6 and main is at 0000beef, hence the note on billing's Main/Master line. ledger
  // has the same hash everywhere and gets neither the note nor groups, and Orders has nothing but
  // its error.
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

// A pipeline gets a section per step, each with its own incomplete note, versions and
// rollback warning; a service of QA and Production alone beside it keeps its usual section.
TEST(MarkdownReport, APipelineGetsASectionPerStep) {
  // The name ledger occurs twice, once as a pipeline and once from the samples. Entries are not
  // merged by name, so each gets its own section.
  const std::vector<ReportEntry> entries = {
      {"payments", verdrift::testing::four_environment_diff()},
      {"ledger", verdrift::testing::three_environment_diff()},
      sample_entries()[1],
  };
  // Steps take the ### level, which moves their commit groups down to ####. The rollback warning
  // follows the count: 3 commits are rolled back as "them", 1 commit as "it".
  EXPECT_EQ(
      format_markdown_report(entries),
      "## payments\n"
      "\n"
      "- Main/Master: 0000000 (dev is not the latest version)\n"
      "\n"
      "### Commits in dev not released in qa\n"
      "\n"
      "- dev: d1d1d1d\n"
      "- qa: e2e2e2e\n"
      "\n"
      "#### Features\n"
      "\n"
      "- feat: wallets (c1c1c1c1, Ann)\n"
      "\n"
      "### Commits in qa not released in staging\n"
      "\n"
      "- qa: e2e2e2e\n"
      "- staging: 5a5a5a5\n"
      "\n"
      "**staging has 3 commits that qa lacks: releasing qa would roll them back.**\n"
      "\n"
      "#### Other\n"
      "\n"
      "- chore: bump (c2c2c2c2, Ann)\n"
      "\n"
      "### Commits in staging not released in production\n"
      "\n"
      "Incomplete: 2 of 40 commits listed.\n"
      "\n"
      "- staging: 5a5a5a5\n"
      "- production: 9f9f9f9\n"
      "\n"
      "#### Features\n"
      "\n"
      "- feat: cards (c3c3c3c3, Ann)\n"
      "\n"
      "#### Fixes\n"
      "\n"
      "- fix: cents (c4c4c4c4, Ann)\n"
      "\n"
      "## ledger\n"
      "\n"
      "- Main/Master: e2e2e2e\n"
      "\n"
      "### Commits in qa not released in staging\n"
      "\n"
      "- qa: e2e2e2e\n"
      "- staging: 7b7b7b7\n"
      "\n"
      "No pending commits.\n"
      "\n"
      "### Commits in staging not released in production\n"
      "\n"
      "- staging: 7b7b7b7\n"
      "- production: 8c8c8c8\n"
      "\n"
      "**production has 1 commit that staging lacks: releasing staging would roll it back.**\n"
      "\n"
      "#### Other\n"
      "\n"
      "- Tidy (c5c5c5c5, Ann)\n"
      "\n"
      "## ledger\n"
      "\n"
      "- QA: abc\n"
      "- Production: abc\n"
      "- Main/Master: abc\n"
      "\n"
      "No pending commits.\n");
}

// Environment names come from the services file: they are escaped like host text.
TEST(MarkdownReport, EnvironmentNamesAreMadeInert) {
  CommitDiff diff = verdrift::testing::three_environment_diff();
  diff.environments[0].name = "# qa*";
  // The name is stored in the environment list and again in the step, so both must change together
  // for the step's heading to match its version line.
  diff.earlier_steps[0].from = diff.environments[0].name;
  // Makes main differ from the e2e2e2e that the first environment runs, which brings up the "not
  // the latest version" note, one more place where the name is printed.
  diff.default_branch_hash = "0000000";
  const std::vector<ReportEntry> entries = {{"ledger", diff}};
  const std::string out = format_markdown_report(entries);
  EXPECT_NE(out.find("(\\# qa\\* is not the latest version)"), std::string::npos) << out;
  EXPECT_NE(out.find("### Commits in \\# qa\\* not released in staging\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("\n- \\# qa\\*: e2e2e2e\n"), std::string::npos) << out;
}

TEST(MarkdownReport, EmptyGroupsAreLeftOutAndOnlyTheSubjectLineIsListed) {
  // The title is cut at its first line break. Otherwise the last line of the body would become a
  // list item of its own.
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
  // A count of 1 must give the singular wording, "1 commit" and "roll it back".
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
  // The second name starts with a newline. Printed as it is, it would end the heading line and
  // turn "# injected" into a heading of its own.
  const std::vector<ReportEntry> entries = {
      {kHostileName,
       CommitDiff{kHostileName, "q", "p", "q", "", {item(kHostileTitle, "<Eve>", "s`1")}}},
      {"\n# injected", tl::unexpected(CommitDiffError::gitlab(
                           client::gitlab::GitlabClientError::AccessTokenNotPresent))}};
  // Control characters turn into their visible symbols, such as ␛ for ESC and ␊ for the newline,
  // so each name stays on one line. The short id and the author are escaped as well as the title.
  EXPECT_EQ(format_markdown_report(entries),
            "## ␛\\[2J\\#evil\xEF\xBF\xBD\n"
            "\n- QA: q\n- Production: p\n- Main/Master: q\n"
            "\n### Other\n\n"
            "- ␛\\]0;pwned␇ \\# \\`rm\\` \\<b\\>\\[x\\](y)\\</b\\> \\*a\\_b\\* (s\\`1, \\<Eve\\>)\n"
            "\n## ␊\\# injected\n\nError: GITLAB_ACCESS_TOKEN not found\n");
}

// The reason holds host text: the host's message goes in as inert as a title.
TEST(MarkdownReport, AFailureKeepsItsReason) {
  const std::vector<ReportEntry> entries = {
      {"zeta", tl::unexpected(CommitDiffError::service_deployed_version(
                   client::service_deployed_version::VersionFailure{
                       client::service_deployed_version::ServiceDeployedVersionClientError::Generic,
                       client::FailureReason{"", "HTTP 500 from https://z.test/v: <b>#down</b>\x1b",
                                             500, "https://z.test/v", "QA"}}))}};
  // The backslash before the colon keeps a renderer from turning the address into a link, and the
  // reader still sees the address unchanged.
  EXPECT_EQ(format_markdown_report(entries),
            "## zeta\n\nError: Error when calling URL to get service deployed hashes! \u2014 QA: "
            "HTTP 500 from https\\://z.test/v: \\<b\\>\\#down\\</b\\>\u241B\n");
}

TEST(MarkdownInline, EscapesStructureAndShowsControls) {
  // Only characters that could start markup gain a backslash: parentheses, quotes and "!" stay,
  // since a link is already broken by its escaped brackets. Newline, tab and CR become symbols,
  // which keeps the result on one line. The complete pair C3 A9 is kept as é, while a lone C3
  // becomes U+FFFD.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain text, (parens) and 'quotes'!", "plain text, (parens) and 'quotes'!"},
      {"# heading", "\\# heading"},
      {"`code`", "\\`code\\`"},
      {"<img src=x>", "\\<img src=x\\>"},
      {"[link](http://x)", "\\[link\\](http\\://x)"},
      {"*a* _b_ ~~c~~", "\\*a\\* \\_b\\_ \\~\\~c\\~\\~"},
      {"&lt; \\", "\\&lt; \\\\"},
      {"a\nb\tc\r", "a␊b␉c␍"},
      {"\x1b[31m\x7f", "␛\\[31m␡"},
      {"caf\xC3\xA9 \xC3", "café \xEF\xBF\xBD"},
      {kDisguisedTitle, kDisguisedTitleShown},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(markdown_inline(text), expected) << text;
}

// HTML from the GFM reference renderer with the extensions GitHub and GitLab turn on.
std::string render_gfm(const std::string& markdown) {
  // Lives until the function returns, so the file is still there while the command reads it;
  // pclose waits for the command to end.
  const verdrift::testing::TempDir dir;
  const auto file = dir.path() / "report.md";
  verdrift::testing::write_text(file, markdown);
  const std::string command =
      "cmark-gfm -e autolink -e table -e strikethrough -e tasklist "
      "-e tagfilter '" +
      file.string() + "' </dev/null 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  // An empty result contains no list item, so the caller's search fails and a pipe that could not
  // be opened does not pass unnoticed.
  if (pipe == nullptr) return {};
  std::string html;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) html.append(buffer, n);
  // The command's error output is discarded, so a missing or failing program shows only in this
  // exit status. ADD_FAILURE records the failure and carries on, and whatever was read is still
  // returned.
  if (::pclose(pipe) != 0)
    ADD_FAILURE() << "cmark-gfm (scripts/install_deps.sh installs it) failed";
  return html;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search resumes one character after the start of the last match, so it ends once find
  // reports npos.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(MarkdownReport, ARendererShowsEveryTitleAsTheTextItIs) {
  struct Case {
    std::string title;
    std::string html;  // the commit's list item as rendered
  };
  const std::vector<Case> cases = {
      {"- nested", "- nested"},
      {"+ plus", "+ plus"},
      {"* star", "* star"},
      {"1. first", "1. first"},
      {"1) first", "1) first"},
      {"123456789. big", "123456789. big"},
      {"---", "---"},
      {"- - -", "- - -"},
      {"===", "==="},
      {"    indented", "    indented"},
      {"  - two spaces", "  - two spaces"},
      {"# heading", "# heading"},
      {"> quoted", "&gt; quoted"},
      {"[ ] task", "[ ] task"},
      {"see http://example.com/x and HTTPS://EXAMPLE.COM",
       "see http://example.com/x and HTTPS://EXAMPLE.COM"},
      {"ftp://files.example.org", "ftp://files.example.org"},
      {"www.example.com and WWW.example.com", "www.example.com and WWW.example.com"},
      {"mail dev@example.com", "mail <code>dev@example.com</code>"},
      {"mailto:dev@example.com", "<code>mailto:dev@example.com</code>"},
      {"@alice please look", "<code>@alice</code> please look"},
      {"a`b@c.d ``x@y.z` ", "<code>a`b@c.d</code> <code>``x@y.z`</code> "},
      {"<script>x</script> | a | b |", "&lt;script&gt;x&lt;/script&gt; | a | b |"},
  };
  for (const auto& c : cases) {
    const std::vector<ReportEntry> entries = {
        {"api", CommitDiff{"api", "q", "p", "q", "", {item(c.title, "A", "s1")}}}};
    const std::string html = render_gfm(format_markdown_report(entries));
    // The opening and closing tags are part of the search, so the title, hash and author must be
    // the whole content of the item.
    EXPECT_NE(html.find("<li>" + c.html + " (s1, A)</li>\n"), std::string::npos) << c.title << "\n"
                                                                                 << html;
    // The three hashes and the one commit.
    EXPECT_EQ(count_of(html, "<li"), 4U) << c.title << "\n" << html;
    // The tags are left open so that they also match with attributes, as "<ol" does for a list
    // that starts at 123456789. The h2 and h3 tags are not listed, because the report's own
    // headings produce them.
    for (const char* structure : {"<a ", "<ol", "<hr", "<pre", "<h1", "<blockquote", "<input"}) {
      EXPECT_EQ(html.find(structure), std::string::npos) << c.title << "\n" << html;
    }
  }
}

TEST(ReleaseNoteGroup, ConventionalTypes) {
  using G = ReleaseNoteGroup;
  // The type must be the whole word before the colon, with an optional closed scope and an
  // optional "!" between them. "feature:" and "fixup!" merely begin like a type, "feat(unclosed:
  // x" never closes its scope, and "feat add refunds" has no colon, so they all go to Other.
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
