/*
 * Renders the main screen into an in-memory buffer and checks the result cell by cell, so the
 * layout is tested without a terminal. A test builds an app from the fixture, feeds it retrieval
 * answers or key events, draws a frame, and compares text rows or the colour and modifier of
 * single cells. State builds up inside one app, so the order of answers and keys matters, while a
 * drawn frame is a snapshot that later events don't touch. Row 0 is the top border, so the first
 * status line is on row 1, and the status panel's height decides on which row the git panel
 * starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/verdrift_app/verdrift_app.hpp"
#include "platform/local_time.hpp"
#include "services/commit_diff/diff_log.hpp"
#include "services/commit_diff/diff_warnings.hpp"
#include "support/expect_lines.hpp"
#include "support/pipeline_diff.hpp"
#include "support/screen_fixture.hpp"

namespace verdrift::app::main_screen {
namespace {

using services::commit_diff::CommitDiff;
using tui::Color;
using tui::Modifier;
using tui::NamedColor;
using verdrift::testing::buffer_lines;
using verdrift::testing::ScreenFixture;

// Each call starts from a fresh buffer, so nothing of an earlier frame can show through. The size
// matters to the expected text: titles, hints and warnings change their form with the width, so
// tests that look for full wording pass 160 or 200 columns.
tui::Buffer draw(const VerdriftApp& app, std::uint16_t width = 100, std::uint16_t height = 16) {
  tui::Buffer buffer(tui::Rect{0, 0, width, height});
  app.draw(buffer, buffer.area());
  return buffer;
}

// QA runs a1b2c3d and production 9f8e7d6, so main_hash alone decides whether QA is behind:
// "a1b2c3d" gives no warning, another value gives one. The two commits become the two rows of the
// git panel, and the pending count 2 in the services list.
CommitDiff payments_diff(std::string main_hash) {
  return CommitDiff{"payments",
                    "a1b2c3d",
                    "9f8e7d6",
                    std::move(main_hash),
                    "",
                    {{"a1", "Fix rounding", "build-bot", "a1b2c3d4", {}},
                     {"77", "Add refunds", "release-team", "77aa88bb", {}}}};
}

// The column where `text` starts in a row as buffer_lines gives it.
std::size_t column_of(const std::string& row, std::string_view text) {
  // find counts bytes, but buffer cells count columns, and the two differ after a border or an
  // emoji. In "│Main" the word starts at byte 3 and at column 1, because "│" takes three bytes in
  // UTF-8. Measuring the width of the prefix gives the column. The first match counts, so the text
  // must not occur earlier in the row.
  const std::size_t byte = row.find(text);
  // Callers narrow the result to 16 bits and index the buffer with it, so the text has to be in
  // the row. That is why they look for a label the test expects there.
  if (byte == std::string::npos) return std::string::npos;
  return tui::Line(row.substr(0, byte)).width();
}

// The services are given as shop, billing and listed as billing, shop: the list is sorted by name
// and the selection starts on its first row. Both right-hand panels show their placeholder until
// an answer arrives.
TEST(MainScreenUi, BeforeAnyRetrieval) {
  ScreenFixture f;
  VerdriftApp app = f.app({"shop", "billing"});
  // The whole frame is compared, borders included, so a change in panel proportions shows up here
  // first. In the search row the emoji fills two columns and the escaped backslash one.
  EXPECT_LINES(
      draw(app),
      {
          "┌────────────────Search─────────────────┬──────────────────────────Status──────────────────────────┤",
          "│                                       │                   No service selected                    │",
          "│ 🔍 Press \\ to search...               │                                                          │",
          "│                                       │                                                          │",
          "┌───────────────Services────────────────│                                                          │",
          "│> billing                              ├───────────────────────────Git────────────────────────────┤",
          "│  shop                                 │                   No service selected                    │",
          "│                                       │                                                          │",
          "│                                       │                                                          │",
          "│                                       │                                                          │",
          "│                                       │                                                          │",
          "│                                       │                                                          │",
          "│                                       │                                                          │",
          "│                                       │                                                          │",
          "│                                       │                                                          │",
          "└──<↑> Up ─ <↓> Down ─ <Enter> ─ <Esc>──┴────< ⬅ > ─ < ⮕ > ─ < Enter > ─ < D > ─ < C > ─ < F1 >────┘",
      });
}

TEST(MainScreenUi, StatusPanelWithAndWithoutTheQaWarning) {
  ScreenFixture f;
  VerdriftApp app = f.app({"payments"});
  MainScreen& screen = app.main_screen();
  // Hands the answer straight to the screen, so no request has to run. The hash equals QA's, which
  // is the case without a warning.
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{payments_diff("a1b2c3d")});
  auto lines = buffer_lines(draw(app, 160));
  EXPECT_NE(lines[1].find("│Service: payments "), std::string::npos);
  EXPECT_NE(lines[2].find("│Main/Master: a1b2c3d "), std::string::npos) << "no warning";
  EXPECT_EQ(lines[2].find("⚠"), std::string::npos);
  EXPECT_NE(lines[3].find("│QA: a1b2c3d "), std::string::npos);
  EXPECT_NE(lines[4].find("│Production: 9f8e7d6 "), std::string::npos);

  // The default branch has moved on past QA's commit.
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{payments_diff("f00dfeed00")});
  // The buffer is kept this time, because the rows give only text and the style checks below need
  // the cells.
  const tui::Buffer buffer = draw(app, 160);
  lines = buffer_lines(buffer);
  const std::string warning =
      " ⚠️ Service deployed in QA is not the latest version in Main/Master ⚠️";
  // Pins the literal's bytes: 66 ASCII characters plus two signs of six bytes, three for the sign
  // and three for its variation selector. An editor that drops the invisible selectors would leave
  // 72, and this stops the test before a puzzling mismatch further on.
  ASSERT_EQ(warning.size(), 78U);
  EXPECT_NE(lines[2].find("│Main/Master: f00dfeed00" + warning), std::string::npos) << lines[2];

  // The offsets below follow from the text. "Main/Master: " is 13 columns, so the hash starts at x
  // + 13. The hash has ten characters, so hash + 12 lies inside the warning, beyond its leading
  // space. A hash of another length needs another offset.
  const auto x = static_cast<std::uint16_t>(column_of(lines[2], "Main/Master"));
  EXPECT_EQ(buffer.at(x, 2).fg, Color(NamedColor::Cyan));
  EXPECT_EQ(buffer.at(x, 2).modifier, Modifier::None);
  const auto hash = static_cast<std::uint16_t>(x + 13);
  EXPECT_EQ(buffer.at(hash, 2).fg, Color(NamedColor::LightYellow));
  EXPECT_EQ(buffer.at(hash, 2).modifier, Modifier::Bold);
  const auto warn = static_cast<std::uint16_t>(hash + 12);
  EXPECT_EQ(buffer.at(warn, 2).fg, Color(NamedColor::LightRed));
  EXPECT_EQ(buffer.at(warn, 2).modifier, Modifier::Bold);
  // The services panel also lists payments, but further down; on row 1 the name occurs just in the
  // status panel, so the first match is the right one.
  const auto service = static_cast<std::uint16_t>(column_of(lines[1], "payments"));
  EXPECT_EQ(buffer.at(service, 1).fg, Color(NamedColor::LightGreen));
}

// The four usual status lines fill rows 1 to 4. A rollback line takes row 5 and pushes the border
// with the git title to row 6 and the first commit to row 7.
TEST(MainScreenUi, RollbackLineGrowsTheStatusPanelAndAnIncompleteRangeNamesItsCount) {
  ScreenFixture f;
  VerdriftApp app = f.app({"payments"});
  MainScreen& screen = app.main_screen();
  CommitDiff diff = payments_diff("a1b2c3d");
  diff.production_ahead_by = 2;
  // The title takes both numbers from here, 250 of 600, and not from the two commits the diff
  // holds.
  diff.incomplete_range = services::commit_diff::IncompleteRange{250, 600};
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{diff});
  const tui::Buffer buffer = draw(app, 160, 16);
  auto lines = buffer_lines(buffer);
  const std::string rollback =
      "│⚠️ Production has 2 commits that QA lacks: releasing QA would roll them back ";
  EXPECT_NE(lines[5].find(rollback), std::string::npos) << lines[5];
  // Searches for the words and not the sign in front of them, so the column does not depend on how
  // wide the sign is.
  const auto x = static_cast<std::uint16_t>(column_of(lines[5], "Production has"));
  EXPECT_EQ(buffer.at(x, 5).fg, Color(NamedColor::LightRed));
  EXPECT_NE(lines[6].find("├"), std::string::npos) << lines[6];
  EXPECT_NE(lines[6].find("Git ─ 250 of 600 commits"), std::string::npos) << lines[6];
  EXPECT_NE(lines[7].find("│> [build-bot] - Fix rounding (a1b2c3d4)"), std::string::npos);

  // Without a rollback the panel keeps its four lines and the git panel its plain title.
  diff.production_ahead_by = 0;
  diff.incomplete_range.reset();
  // The second answer goes to the same screen, so this also checks that the panel shrinks back and
  // that the old rollback line and count do not linger.
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{diff});
  lines = buffer_lines(draw(app, 160, 16));
  EXPECT_NE(lines[5].find("├──"), std::string::npos) << lines[5];
  EXPECT_NE(lines[5].find("─Git─"), std::string::npos) << lines[5];
  EXPECT_EQ(lines[5].find("commits"), std::string::npos) << lines[5];
}

// A pipeline: a line per environment with the behind-main warning on the earliest one, a
// rollback line per step, and the git panel on one step at a time, the last one first.
TEST(MainScreenUi, APipelineShowsEveryEnvironmentAndOneStepAtATime) {
  ScreenFixture f;
  VerdriftApp app = f.app({"payments"});
  MainScreen& screen = app.main_screen();
  screen.commit_diff_result_retrieved(
      CommitDiffResultRetrieved{verdrift::testing::four_environment_diff()});
  auto lines = buffer_lines(draw(app, 160, 24));
  // Seven lines fill rows 1 to 7, so the git title lands on row 8 and its first commit on row 9.
  // The rollback belongs to the step from qa to staging, though the git panel is showing staging →
  // production: rollback lines do not depend on the step on screen.
  const std::vector<std::string> status = {
      "Service: payments",
      "Main/Master: 0000000",
      "dev: d1d1d1d",
      "qa: e2e2e2e",
      "staging: 5a5a5a5",
      "production: 9f9f9f9",
      "⚠️ staging has 3 commits that qa lacks: releasing qa would roll them back"};
  for (std::size_t i = 0; i < status.size(); ++i) {
    EXPECT_NE(lines[1 + i].find("│" + status[i]), std::string::npos) << lines[1 + i];
  }
  // The environment line uses a shorter wording than the QA line of a service without a pipeline,
  // and it sits on dev because that is the environment nearest the main branch.
  EXPECT_NE(lines[3].find("dev: d1d1d1d ⚠️ Not the latest version in Main/Master ⚠️"),
            std::string::npos)
      << lines[3];
  EXPECT_EQ(lines[2].find("⚠"), std::string::npos) << "the branch line carries no warning";
  EXPECT_NE(lines[8].find("staging → production ─ 2 of 40 commits"), std::string::npos) << lines[8];
  EXPECT_NE(lines[9].find("> [Ann] - feat: cards (c3c3c3c3)"), std::string::npos) << lines[9];
  EXPECT_NE(lines[23].find("< [ ] > Other step"), std::string::npos) << lines[23];

  // One key press and what the screen must show after it: the step's index, counted from the
  // earliest step, the git panel's title and its first commit.
  struct Step {
    Action key;
    std::size_t shown;
    std::string title;
    std::string first_row;
  };
  // The presses build on each other from index 2, the last step: 2 → 1 → 0 → 0 → 1. The third
  // press is at the first step and stays there, so the keys stop at the end and do not wrap round.
  // The last row leaves the screen on index 1, which the copy check below relies on.
  const std::vector<Step> steps = {
      {Action::Char('['), 1, "qa → staging ─ 1 commit", "> [Ann] - chore: bump (c2c2c2c2)"},
      {Action::Char('['), 0, "dev → qa ─ 1 commit", "> [Ann] - feat: wallets (c1c1c1c1)"},
      {Action::Char('['), 0, "dev → qa ─ 1 commit", "> [Ann] - feat: wallets (c1c1c1c1)"},
      {Action::Char(']'), 1, "qa → staging ─ 1 commit", "> [Ann] - chore: bump (c2c2c2c2)"},
  };
  for (const auto& step : steps) {
    app.manage_event(step.key);
    EXPECT_EQ(screen.shown_step_index(), step.shown);
    lines = buffer_lines(draw(app, 160, 24));
    EXPECT_NE(lines[8].find(step.title), std::string::npos) << lines[8];
    EXPECT_NE(lines[9].find(step.first_row), std::string::npos) << lines[9];
  }

  // c copies the step on screen.
  app.manage_event(Action::Char('c'));
  // The notice does not appear with the key press itself; the fixture has to deliver it first.
  // Both checks are fatal because the lines after them read the copied text.
  ASSERT_TRUE(f.deliver_copy_notice(app));
  ASSERT_TRUE(f.clipboard->copied.has_value());
  // Comparing with the log builder proves that step 1 was copied and not the last step. The next
  // check pins the heading in plain words, so a wrong environment order in the builder would be
  // caught too.
  EXPECT_EQ(*f.clipboard->copied, services::commit_diff::build_step_log(*screen.commit_diff(), 1));
  EXPECT_NE(f.clipboard->copied->find("Commits in qa not released in staging:"), std::string::npos)
      << *f.clipboard->copied;
  // An open notice takes the next key, so without this press the step key below would be spent on
  // closing it.
  app.manage_event(Action::Char('x'));  // closes the copy notice

  // A step with nothing pending says so; the focus cannot move onto it.
  screen.commit_diff_result_retrieved(
      CommitDiffResultRetrieved{verdrift::testing::three_environment_diff()});
  // This pipeline has two steps and the first one has no commits, so one press back from the last
  // step reaches the empty one. Right would normally move the focus to the commits; here it must
  // stay on the services list.
  app.manage_event(Action::Char('['));
  app.manage_event(Action::Right);
  EXPECT_FALSE(screen.diff_panel_focused());
  lines = buffer_lines(draw(app, 160, 24));
  // Five lines for service, branch and three environments plus one rollback line fill rows 1 to 6,
  // which puts the title on row 7.
  EXPECT_NE(lines[7].find("qa → staging ─ 0 commits"), std::string::npos) << lines[7];
  EXPECT_NE(lines[8].find("Nothing to release: qa and staging run the same commits"),
            std::string::npos)
      << lines[8];
}

// A pipeline longer than the window is high: the status lines are cut, not the git panel.
TEST(MainScreenUi, ALongPipelineLeavesTheGitPanelItsStepAndHintsOnASmallTerminal) {
  CommitDiff diff = verdrift::testing::four_environment_diff();
  diff.environments = {{"dev", "d1d1d1d"}, {"qa", "e2e2e2e"}, {"staging", "5a5a5a5"}};
  // Earlier steps hold every step but the last, whose commits sit in the diff itself. Ten
  // environments therefore need eight earlier steps: the two kept here and the six added in the
  // loop.
  diff.earlier_steps.resize(2);
  for (int i = 1; i <= 6; ++i) {
    const std::string name = "s" + std::to_string(i);
    // The step must be added before its environment, because back() still names the previous one:
    // the first pass gives staging → s1, the second s1 → s2. Swapping the two calls would make
    // each step lead from an environment to itself.
    diff.earlier_steps.push_back({diff.environments.back().name, name, {}, "", std::nullopt, 0});
    diff.environments.push_back({name, "5a5a5a5"});
  }
  diff.environments.push_back({"production", "9f9f9f9"});
  ScreenFixture f;
  VerdriftApp app = f.app({"payments"});
  app.main_screen().commit_diff_result_retrieved(CommitDiffResultRetrieved{std::move(diff)});

  // Service, branch and ten environments need at least 12 lines, but the status panel has room for
  // ten on rows 1 to 10.
  const auto lines = buffer_lines(draw(app, 60, 16));
  ASSERT_EQ(lines.size(), 16u);
  // Rows 0-10 for the status (its first environments), then the git panel's five.
  EXPECT_NE(lines[1].find("│Service: payments"), std::string::npos) << lines[1];
  // Service and branch take rows 1 and 2, dev, qa and staging rows 3 to 5, so s1 to s5 fill rows 6
  // to 10. s6 and production are cut from the status, yet the git title on the next row still
  // names them.
  EXPECT_NE(lines[10].find("│s5: 5a5a5a5"), std::string::npos) << lines[10];
  EXPECT_NE(lines[11].find("s6 → production ─ 2 of 40 commits"), std::string::npos) << lines[11];
  EXPECT_NE(lines[12].find("> [Ann] - feat: cards (c3c3c3c3)"), std::string::npos) << lines[12];
  EXPECT_NE(lines[15].find("< [ ] >"), std::string::npos) << lines[15];
  // The corner must be the last thing in the row, so hints that do not fit are shortened inside
  // the border. Both sides count bytes, hence the size of the corner's literal.
  EXPECT_EQ(lines[15].rfind("┘"), lines[15].size() - std::string("┘").size()) << lines[15];
}

// A rollback warning too long for the status panel takes a shorter form, never a cut one.
TEST(MainScreenUi, RollbackWarningsTakeTheLongestFormThatFits) {
  // A window width, the kind of service and the one form of the warning expected there.
  struct Case {
    std::uint16_t width;
    bool pipeline;
    std::string shown;
  };
  // At width 100 the status panel has 58 columns inside: the full sentence needs 76, the middle
  // form 37, so the middle one is taken. At width 60 there are 34, and just the short form of 15
  // fits. The two kinds of service also cover plural and singular, with 2 commits and 1.
  const std::vector<Case> cases = {
      {200, false,
       "⚠️ Production has 2 commits that QA lacks: releasing QA would roll them back"},
      {100, false, "⚠️ Production runs 2 commits QA lacks"},
      {60, false, "↺ Production +2"},
      {200, true,
       "⚠️ production has 1 commit that staging lacks: releasing staging would roll it back"},
      {80, true, "⚠️ production runs 1 commit staging lacks"},
      {60, true, "↺ production +1"},
  };
  for (const auto& c : cases) {
    ScreenFixture f;
    VerdriftApp app = f.app({"payments"});
    CommitDiff diff = verdrift::testing::three_environment_diff();
    // The pipeline diff brings its own rollback of one commit; the plain diff has none until it is
    // set here.
    if (!c.pipeline) {
      diff = payments_diff("a1b2c3d");
      diff.production_ahead_by = 2;
    }
    app.main_screen().commit_diff_result_retrieved(CommitDiffResultRetrieved{diff});
    const auto lines = buffer_lines(draw(app, c.width, 24));
    // The text must follow the border directly and end in a space or at the far border. A cut
    // sentence or a longer form that merely contains the words would not match; the second pattern
    // allows a warning that fills the panel exactly.
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find("│" + c.shown + " ") != std::string::npos ||
             line.find("│" + c.shown + "│") != std::string::npos;
    });
    EXPECT_NE(found, lines.end()) << c.width << " " << c.shown;
  }
}

TEST(MainScreenUi, HeldAnswersMarkTheirNamesAndTheStatusSaysWhenTheAnswerCame) {
  ScreenFixture f;
  VerdriftApp app = f.app({"billing", "payments", "shop", "tax"});
  MainScreen& screen = app.main_screen();
  using verdrift::testing::gitlab_service;
  // Kept in a named variable because its address is passed to show_service further down. Its
  // branch hash differs from QA's, which produces the ⚠ mark.
  const RetrievalResult behind = payments_diff("fffffff");
  screen.note_answer(gitlab_service("billing"), behind);
  CommitDiff cut = payments_diff("a1b2c3d");
  // The total is unknown here, so the list can say no more than "2+". QA matches the branch in
  // this diff, which leaves ↺ as the sole mark.
  cut.incomplete_range = services::commit_diff::IncompleteRange{2, std::nullopt};
  cut.production_ahead_by = 1;
  screen.note_answer(gitlab_service("payments"), cut);
  screen.note_answer(gitlab_service("shop"),
                     tl::unexpected(services::commit_diff::CommitDiffError::gitlab(
                         client::gitlab::GitlabClientError::AccessTokenNotPresent)));
  // rfind with position 0 matches at the start of the row. The trailing blanks in the expected
  // rows matter: they prove that no further mark follows the name.
  const auto shows = [](const std::vector<std::string>& lines, const std::string& row) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(row, 0) == 0; });
  };
  auto lines = buffer_lines(draw(app));
  EXPECT_TRUE(shows(lines, "│> billing 2 ⚠    ")) << "pending count, QA behind main";
  EXPECT_TRUE(shows(lines, "│  payments 2+ ↺    ")) << "a cut range, Production ahead";
  EXPECT_TRUE(shows(lines, "│  shop ✗    ")) << "the retrieval failed";
  EXPECT_TRUE(shows(lines, "│  tax      ")) << "no answer: no mark";

  screen.show_service(gitlab_service("billing"), &behind);
  // Read before the clock is moved, since the line must keep the time of the answer. Using the
  // same formatter as the app's local time keeps the test independent of the time zone.
  const std::string at = platform::local_time_of_day(*f.now);
  lines = buffer_lines(draw(app, 160, 20));
  EXPECT_NE(lines[5].find("│Retrieved " + at + " (just now) "), std::string::npos) << lines[5];
  *f.now += std::chrono::minutes(3);
  // Nothing but the fixture's clock has changed, so the age is worked out when the frame is drawn:
  // three minutes turn "just now" into "3 min ago" without a new answer.
  lines = buffer_lines(draw(app, 160, 20));
  EXPECT_NE(lines[5].find("│Retrieved " + at + " (3 min ago) "), std::string::npos) << lines[5];
  EXPECT_NE(lines[6].find("├"), std::string::npos) << "the status panel grew by that line";
}

TEST(MainScreenUi, GitRowsAndTheirPieces) {
  ScreenFixture f;
  VerdriftApp app = f.app({"payments"});
  MainScreen& screen = app.main_screen();
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{payments_diff("a1b2c3d")});
  const tui::Buffer buffer = draw(app, 200, 20);
  const auto lines = buffer_lines(buffer);
  EXPECT_NE(lines[6].find("│> [build-bot] - Fix rounding (a1b2c3d4)"), std::string::npos)
      << lines[6];
  EXPECT_NE(lines[7].find("│  [release-team] - Add refunds (77aa88bb)"), std::string::npos);
  // Row 7 is the second commit, the one without the selection marker.
  const auto y = std::uint16_t{7};
  const auto at = [&](std::string_view text) {
    return buffer.at(static_cast<std::uint16_t>(column_of(lines[7], text)), y);
  };
  // "[release" starts at the bracket and "release-team" one column later, so these two checks show
  // that the brackets keep the default colour and the author alone is blue.
  EXPECT_EQ(at("[release").fg, Color(tui::colors::kReset));
  EXPECT_EQ(at("release-team").fg, Color(NamedColor::LightBlue));
  EXPECT_EQ(at("Add refunds").fg, Color(NamedColor::LightYellow));
  EXPECT_EQ(at("Add refunds").modifier, Modifier::Italic);
  EXPECT_EQ(at("77aa88bb").fg, Color(NamedColor::LightGreen));
  EXPECT_EQ(at("77aa88bb").modifier, Modifier::Bold);
  // The bottom title's description pieces are blue and bold.
  const auto bottom = static_cast<std::uint16_t>(column_of(lines[19], "To services list"));
  EXPECT_EQ(buffer.at(bottom, 19).fg, Color(NamedColor::Blue));
  // At 200 columns each key has its description; at 100 the same title shrinks to the bare keys.
  EXPECT_NE(lines[19].find("< ⬅ > To services list ─ < ⮕ > To commits ─ < Enter > Commit "
                           "details ─ < D > Discovery ─ < C > Copy diff log into clipboard ─ "
                           "< F1 > About"),
            std::string::npos);
}

TEST(MainScreenUi, GitRowsShowHiddenCharactersFromTheHost) {
  ScreenFixture f;
  VerdriftApp app = f.app({"payments"});
  MainScreen& screen = app.main_screen();
  CommitDiff diff = payments_diff("a1b2c3d");
  diff.items[0].title = "Fix \u202Eexe\u200E.txt\u200B\U000E0041\U000E007F";
  diff.items[0].author_name = "\u200Dbot";
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{diff});
  const auto lines = buffer_lines(draw(app, 200, 20));
  EXPECT_NE(lines[6].find("│> [\uFFFDbot] - Fix \uFFFDexe\uFFFD.txt\uFFFD\uFFFD\uFFFD (a1b2c3d4)"),
            std::string::npos)
      << lines[6];
}

TEST(MainScreenUi, FavoritesCarryAStarAndTheSearchLineShowsTheQuery) {
  ScreenFixture f;
  VerdriftApp app = f.app({"shop", "billing"});
  // Down moves from billing to shop, and f marks it. That has to happen before the backslash opens
  // the search, because afterwards letters go into the query, as the "o" does. "o" occurs in shop
  // and not in billing, so one row is left.
  app.manage_event(Action::Down);
  app.manage_event(Action::Char('f'));
  app.manage_event(Action::Char('\\'));
  app.manage_event(Action::Char('o'));
  const auto lines = buffer_lines(draw(app));
  EXPECT_NE(lines[2].find("│ 🔍 o█"), std::string::npos) << lines[2];
  EXPECT_NE(lines[5].find("│> ⭐ shop"), std::string::npos) << lines[5];
  EXPECT_EQ(lines[6].find("billing"), std::string::npos) << "filtered out";
}

TEST(MainScreenUi, NothingPendingIsSaidInTheGitPanelAndARollbackInsteadWhenThereIsOne) {
  ScreenFixture f;
  VerdriftApp app = f.app({"payments"});
  MainScreen& screen = app.main_screen();
  CommitDiff diff = payments_diff("a1b2c3d");
  diff.items.clear();
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{diff});
  // Draws anew on each call, so it reports the state after the latest answer. It searches the
  // whole screen and not one panel.
  const auto said = [&](std::string_view text) {
    const auto lines = buffer_lines(draw(app, 160, 16));
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  };
  EXPECT_TRUE(said("Nothing to release: QA and Production run the same commits"));
  // The commit list is still empty, so the rollback alone must suppress the message: production
  // holds three commits QA lacks, and the two do not run the same ones.
  diff.production_ahead_by = 3;
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{diff});
  EXPECT_FALSE(said("Nothing to release"));
  EXPECT_TRUE(said(services::commit_diff::rollback_text(3)));
}

// Each overlay is drawn over the ones before it.
TEST(MainScreenUi, OverlaysInTheirOrder) {
  ScreenFixture f;
  VerdriftApp app = f.app({"payments"});
  MainScreen& screen = app.main_screen();
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{payments_diff("x")});
  app.manage_event(Action::Char('c'));
  ASSERT_TRUE(f.deliver_copy_notice(app));
  const tui::Buffer copied = draw(app, 60, 12);
  // The notice is 29 columns by 3 rows and centred with rounding down: (60 - 29) / 2 gives column
  // 15 and (12 - 3) / 2 row 4. It covers parts of both panels, while the cells around it keep
  // their content. The branch warning has its short form at this width.
  EXPECT_LINES(
      copied,
      {
          "┌────────Search─────────┬──────────────Status──────────────┤",
          "│                       │Service: payments                 │",
          "│ 🔍 Press \\ to search..│Main/Master: x ⚠️ QA behind main  │",
          "│                       │QA: a1b2c3d                       │",
          "┌───────Service┌Copied to clipboard!───────┐               │",
          "│> payments    │ Press any key to continue │───────────────┤",
          "│              └───────────────────────────┘ rounding (a1b2│",
          "│                       │  [release-team] - Add refunds (77│",
          "│                       │                                  │",
          "│                       │                                  │",
          "│                       │                                  │",
          "└──<↑> ─ <↓> ─ <Enter>──┴< ⬅ > ─ < ⮕ > ─ < Enter > ─ < D >─┘",
      });
  EXPECT_EQ(copied.at(20, 5).fg, Color(NamedColor::Cyan));
  EXPECT_EQ(copied.at(20, 5).bg, Color(NamedColor::Black));

  // This key closes the copy notice, so the error box below is drawn over the plain panels.
  app.manage_event(Action::Down);
  screen.commit_diff_result_retrieved(
      CommitDiffResultRetrieved{tl::unexpected(services::commit_diff::CommitDiffError::github(
          client::github::GithubClientError::AccessTokenNotPresent))});
  const tui::Buffer error = draw(app, 60, 12);
  // A failed answer also clears the earlier diff: both right-hand panels are back to their
  // placeholder behind the box.
  EXPECT_LINES(
      error,
      {
          "┌────────Search─────────┬──────────────Status──────────────┤",
          "│                       │       No service selected        │",
          "│ 🔍 Press \\ to search..│                                  │",
          "│            ┌   Error   ────────────────────┐             │",
          "┌───────Servi│ GITHUB_ACCESS_TOKEN not found │             │",
          "│> payments  │                               │─────────────┤",
          "│            │ Press any key to continue...  │ected        │",
          "│            └───────────────────────────────┘             │",
          "│                       │                                  │",
          "│                       │                                  │",
          "│                       │                                  │",
          "└──<↑> ─ <↓> ─ <Enter>──┴< ⬅ > ─ < ⮕ > ─ < Enter > ─ < D >─┘",
      });
  // The box starts at column 13, so 14 is padding and 15 the first letter of the message. Checking
  // both columns shows where the underline begins.
  EXPECT_EQ(error.at(15, 4).fg, Color(NamedColor::LightRed));
  EXPECT_EQ(error.at(15, 4).bg, Color(NamedColor::Black));
  EXPECT_EQ(error.at(15, 4).modifier, Modifier::Underlined);
  EXPECT_EQ(error.at(14, 4).modifier, Modifier::None) << "the padding is not underlined";

  app.manage_event(Action::Char('H'));
  auto lines = buffer_lines(draw(app, 100, 40));
  bool help_shown = false;
  for (const auto& line : lines) help_shown |= line.find("┌ Help ") != std::string::npos;
  EXPECT_TRUE(help_shown);
}

// An app without services opens with the popup, and the services list behind it has no selected
// row.
TEST(MainScreenUi, FirstTimePopupCoversTheEmptyWindowButNotTheWizard) {
  ScreenFixture f;
  VerdriftApp app = f.app({});
  const tui::Buffer buffer = draw(app, 100, 20);
  EXPECT_LINES(
      buffer,
      {
          "┌────────────────Search─────────────────┬──────────────────────────Status──────────────────────────┤",
          "│                                       │                   No service selected                    │",
          "│ 🔍 Press \\ to search┌ First-time setup ────────────────────────────────────┐                     │",
          "│                     │Initial configuration required                        │                     │",
          "┌───────────────Servic│                                                      │                     │",
          "│                     │No services or configuration were found.              │─────────────────────┤",
          "│                     │                                                      │d                    │",
          "│                     │Verdrift will guide you through the service discovery │                     │",
          "│                     │process to configure the application.                 │                     │",
          "│                     │                                                      │                     │",
          "│                     │Press any key to continue.                            │                     │",
          "│                     │                                                      │                     │",
          "│                     │                                                      │                     │",
          "│                     │                                                      │                     │",
          "│                     │                                                      │                     │",
          "│                     │                                                      │                     │",
          "│                     │                                                      │                     │",
          "│                     └──────────────────────────────────────────────────────┘                     │",
          "│                                       │                                                          │",
          "└──<↑> Up ─ <↓> Down ─ <Enter> ─ <Esc>──┴────< ⬅ > ─ < ⮕ > ─ < Enter > ─ < D > ─ < C > ─ < F1 >────┘",
      });
  // The popup is 56 columns wide and centred, (100 - 56) / 2 = 22. Its corner carries the border
  // colour, and the next column on row 3 is the first letter of the bold heading.
  const std::uint16_t left = 22;
  EXPECT_EQ(buffer.at(left, 2).fg, Color(NamedColor::LightCyan));
  EXPECT_EQ(buffer.at(static_cast<std::uint16_t>(left + 1), 3).modifier, Modifier::Bold);

  app.manage_event(Action::Enter);
  // Fatal, because the loop below proves something about the wizard only if the key really opened
  // it. The popup must be gone although no service has been set up yet.
  ASSERT_EQ(app.mode(), Mode::Wizard);
  for (const auto& line : buffer_lines(draw(app, 100, 20))) {
    EXPECT_EQ(line.find("First-time setup"), std::string::npos);
  }
}

}  // namespace
}  // namespace verdrift::app::main_screen
