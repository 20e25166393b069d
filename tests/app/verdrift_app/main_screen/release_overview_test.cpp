/*
 * Plays key presses and hand-made answers into the main screen, then checks what its release
 * overview shows: row order, highlight, awaited count, copied text and drawn cells. Answers go
 * straight into the screen or app, so each test sets their order of arrival and their run number.
 * Opening the overview starts run 0 and r starts run 1; an answer from an earlier run is ignored.
 * The browser test instead waits on the fixture's queue for the opener's result and hands it back
 * to the screen.
 */
#include "app/verdrift_app/main_screen/release_overview.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/verdrift_app/main_screen/overview_ui.hpp"
#include "services/commit_diff/diff_log.hpp"
#include "support/expect_lines.hpp"
#include "support/screen_fixture.hpp"
#include "tui/text.hpp"

namespace verdrift::app::main_screen {
namespace {

using services::commit_diff::CommitDiff;
using services::commit_diff::CommitDiffError;
using testing::diff_with_items;
using testing::gitlab_service;
using testing::ScreenFixture;

// An answer as the background run would post it.
OverviewResultRetrieved answer(const std::string& name, std::size_t pending, bool behind,
                               std::uint64_t run = 0) {
  CommitDiff diff = diff_with_items(pending, name);
  if (behind) diff.default_branch_hash = "0000000";
  return OverviewResultRetrieved{run, gitlab_service(name), std::move(diff)};
}

// A failure still settles its row: the service no longer counts as awaited but has no difference
// to show. The run is fixed at 0, so it suits only a test that has not pressed r.
OverviewResultRetrieved failure(const std::string& name) {
  return OverviewResultRetrieved{
      0, gitlab_service(name),
      tl::unexpected(CommitDiffError::gitlab(client::gitlab::GitlabClientError::Generic))};
}

std::vector<std::string> row_names(const ReleaseOverview& overview) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < overview.row_count(); ++i) {
    names.push_back(overview.row(i).service.name);
  }
  return names;
}

// `selected()` is a position among the displayed rows, so a test that reorders them has to compare
// names: the same number can mean another service.
std::string highlighted(const MainScreen& screen) {
  return screen.overview().row(screen.overview().selected()).service.name;
}

TEST(ReleaseOverview, OpensOnTheListedServicesAndOrdersKeepTheHighlightOnItsService) {
  ScreenFixture f;
  MainScreen screen = f.screen({"gamma", "alpha", "beta", "delta"});
  // The second backslash ends the typing; without it the next a would extend the query and not
  // open the overview.
  for (const char32_t c : {U'\\', U'a', U'\\'}) screen.manage_event(Action::Char(c));  // search
  screen.manage_event(Action::Char('a'));
  ASSERT_TRUE(screen.overview_open());
  // The search applies: "a" matches every name but the rows follow the list.
  EXPECT_EQ(row_names(screen.overview()),
            (std::vector<std::string>{"alpha", "beta", "delta", "gamma"}));
  EXPECT_EQ(screen.overview().awaited(), 4U);

  screen.overview_result_retrieved(answer("alpha", 1, false));
  screen.overview_result_retrieved(answer("beta", 3, true));
  screen.overview_result_retrieved(failure("gamma"));
  EXPECT_EQ(screen.overview().awaited(), 1U);  // delta still waits
  screen.manage_event(Action::Down);
  screen.manage_event(Action::Down);
  EXPECT_EQ(highlighted(screen), "delta");

  struct Step {
    OverviewOrder order;
    std::vector<std::string> rows;
  };
  // PendingFirst puts beta (3) before alpha (1), then delta and gamma, which have no count, in
  // list order. LaggingFirst lifts beta as the only row behind and leaves the others in list
  // order. Both give the same rows here, so the check of `order()` is what tells them apart.
  const std::vector<Step> steps = {
      {OverviewOrder::PendingFirst, {"beta", "alpha", "delta", "gamma"}},
      {OverviewOrder::LaggingFirst, {"beta", "alpha", "delta", "gamma"}},
      {OverviewOrder::List, {"alpha", "beta", "delta", "gamma"}},
  };
  // Three presses go once round the orders and end at List, so the press after the loop selects
  // PendingFirst again.
  for (const auto& step : steps) {
    screen.manage_event(Action::Char('s'));
    EXPECT_EQ(screen.overview().order(), step.order);
    EXPECT_EQ(row_names(screen.overview()), step.rows);
    EXPECT_EQ(highlighted(screen), "delta");
  }
  // An answer that moves rows keeps the highlight too.
  screen.manage_event(Action::Char('s'));
  // With 9 pending, delta passes beta's 3 and moves from the third row to the first; the selected
  // position has to move from 2 to 0 with it.
  screen.overview_result_retrieved(answer("delta", 9, false));
  EXPECT_EQ(row_names(screen.overview()),
            (std::vector<std::string>{"delta", "beta", "alpha", "gamma"}));
  EXPECT_EQ(highlighted(screen), "delta");
}

TEST(ReleaseOverview, MovesWrapAndPagesStopAtTheEnds) {
  ScreenFixture f;
  f.terminal_rows = 13;  // four rows a page
  std::vector<std::string> names;
  for (char c = 'a'; c <= 'j'; ++c) names.emplace_back(1, c);
  MainScreen screen = f.screen(names);
  screen.manage_event(Action::Char('a'));
  screen.manage_event(Action::Up);
  EXPECT_EQ(highlighted(screen), "j");
  screen.manage_event(Action::Down);
  EXPECT_EQ(highlighted(screen), "a");
  // Paging adds four and stops at the last row: 0 to 4 (e), then 8, then 9 (j) in place of 12, and
  // the third press of the loop stays there. PageUp then gives 9 - 4 = 5, which is f.
  screen.manage_event(Action::PageDown);
  EXPECT_EQ(highlighted(screen), "e");
  for (int i = 0; i < 3; ++i) screen.manage_event(Action::PageDown);
  EXPECT_EQ(highlighted(screen), "j");
  screen.manage_event(Action::PageUp);
  EXPECT_EQ(highlighted(screen), "f");
}

TEST(ReleaseOverview, EnterShowsAHeldAnswerWithoutRetrievingAndOtherwiseHighlightsTheService) {
  ScreenFixture f;
  MainScreen screen = f.screen({"alpha", "beta", "gamma"});
  screen.manage_event(Action::Char('a'));
  const CommitDiff beta = diff_with_items(2, "beta");
  screen.overview_result_retrieved(OverviewResultRetrieved{0, gitlab_service("beta"), beta});
  screen.overview_result_retrieved(failure("gamma"));

  screen.manage_event(Action::Down);
  screen.manage_event(Action::Enter);
  EXPECT_FALSE(screen.overview_open());
  EXPECT_FALSE(screen.loading());
  ASSERT_TRUE(screen.commit_diff().has_value());
  EXPECT_EQ(*screen.commit_diff(), beta);
  EXPECT_EQ(screen.selected_service(), 1U);
  screen.manage_event(Action::Right);
  EXPECT_TRUE(screen.diff_panel_focused());  // as after a retrieval: the items can be browsed
  screen.manage_event(Action::Left);

  // A failed row: the overview closes on that service; the shown difference stays.
  screen.manage_event(Action::Char('a'));
  // Up reaches gamma by wrapping from the first row, so this also needs the highlight to start at
  // the top when the overview opens again; from beta, Up would give alpha.
  screen.manage_event(Action::Up);
  screen.manage_event(Action::Enter);
  EXPECT_FALSE(screen.overview_open());
  EXPECT_EQ(screen.selected_service(), 2U);
  EXPECT_EQ(*screen.commit_diff(), beta);

  // Only the overview's own runs posted anything: no retrieval task was started.
  while (auto event = f.queue->next_for(std::chrono::milliseconds(300))) {
    const auto* result = std::get_if<AsyncTaskResult>(&*event);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(std::holds_alternative<OverviewResultRetrieved>(*result));
  }
}

TEST(ReleaseOverview, AnswersAreHeldWhileClosedUntilRetrievedAgain) {
  ScreenFixture f;
  app::VerdriftApp app = f.app({"alpha", "beta"});
  app.manage_event(Action::Char('a'));
  app.manage_event(Action::Esc);  // closes the overview, does not quit
  EXPECT_FALSE(app.should_quit());
  EXPECT_FALSE(app.main_screen().overview_open());
  app.manage_async_task_result(answer("alpha", 2, false));  // arrives while closed

  app.manage_event(Action::Char('a'));
  const auto& overview = app.main_screen().overview();
  // Alpha's answer survives the reopening, while beta, not yet answered, has no result at all; a
  // failed row would hold one.
  ASSERT_NE(overview.row(0).diff(), nullptr);
  EXPECT_EQ(overview.row(0).diff()->items.size(), 2U);
  EXPECT_FALSE(overview.row(1).result.has_value());

  app.manage_event(Action::Char('r'));
  EXPECT_EQ(overview.awaited(), 2U);
  app.manage_async_task_result(answer("beta", 1, false));  // from the run before `r`
  EXPECT_EQ(overview.awaited(), 2U);
  app.manage_async_task_result(answer("beta", 1, false, 1));
  EXPECT_EQ(overview.awaited(), 1U);

  app.manage_event(Action::Esc);
  app.manage_event(Action::Esc);
  EXPECT_TRUE(app.should_quit());
}

TEST(ReleaseOverview, CopyJoinsThePendingLogsInDisplayOrderWithABlankLineBetween) {
  ScreenFixture f;
  MainScreen screen = f.screen({"alpha", "beta", "gamma"});
  screen.manage_event(Action::Char('a'));
  screen.overview_result_retrieved(answer("alpha", 1, false));
  screen.overview_result_retrieved(answer("beta", 0, false));
  screen.overview_result_retrieved(answer("gamma", 2, false));
  screen.manage_event(Action::Char('s'));  // most pending first: gamma, alpha, beta

  screen.manage_event(Action::Char('c'));

  ASSERT_TRUE(f.clipboard->copied.has_value());
  // A log ends with its own newline, so one more between two logs makes the blank line. Gamma
  // comes first because the copy follows the displayed order, and beta, with nothing pending, adds
  // neither a log nor a blank line.
  EXPECT_EQ(*f.clipboard->copied,
            services::commit_diff::build_commit_diff_log(diff_with_items(2, "gamma")) + "\n" +
                services::commit_diff::build_commit_diff_log(diff_with_items(1, "alpha")));
  EXPECT_TRUE(screen.clipboard_copied());
  screen.manage_event(Action::Char('x'));  // closes the notice only
  EXPECT_FALSE(screen.clipboard_copied());
  EXPECT_TRUE(screen.overview_open());
}

TEST(ReleaseOverview, OpenInBrowserUsesTheComparePageOrSaysThereIsNone) {
  ScreenFixture f;
  auto dependencies = f.dependencies();
  std::vector<std::string> opened;
  dependencies.open_url = [&opened](std::string_view url) -> tl::expected<void, std::string> {
    opened.emplace_back(url);
    if (url.find("broken") != std::string_view::npos)
      return tl::unexpected(std::string("xdg-open failed"));
    return {};
  };
  MainScreen screen(dependencies, testing::services_named({"alpha"}), AsyncTaskEventSender(f.queue),
                    f.preferences(), f.terminal_size());

  screen.manage_event(Action::Char('o'));  // nothing shown yet: nothing happens
  EXPECT_FALSE(screen.browser_error().has_value());

  CommitDiff diff = diff_with_items(1, "alpha");
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{diff});
  screen.manage_event(Action::Char('o'));
  EXPECT_EQ(screen.browser_error(), "The host named no compare page for this service.");
  // An open popup takes the next key, so this o closes it and does not reach the opener.
  screen.manage_event(Action::Char('o'));  // only closes the popup
  EXPECT_FALSE(screen.browser_error().has_value());
  EXPECT_TRUE(opened.empty());

  // The failing address comes last, since the final check reads the error it leaves. The first
  // must leave none: an open popup would swallow the second o and no event would come.
  for (const std::string url : {"https://gl.test/a/-/compare/p...q", "https://broken.test/x"}) {
    diff.compare_url = url;
    screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{diff});
    screen.manage_event(Action::Char('o'));
    auto event = f.queue->next_for(std::chrono::seconds(5));
    ASSERT_TRUE(event.has_value());
    auto* result = std::get_if<BrowserOpened>(&std::get<AsyncTaskResult>(*event));
    ASSERT_NE(result, nullptr);
    screen.browser_opened(std::move(*result));
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"https://gl.test/a/-/compare/p...q",
                                              "https://broken.test/x"}));
  // The popup carries a fixed sentence, not the opener's own "xdg-open failed".
  EXPECT_EQ(screen.browser_error(), "Could not open the compare page in the browser.");
}

TEST(ReleaseOverviewUi, MainColumnFollowsTheFullIdAndStateWarnsOfARollback) {
  ScreenFixture f;
  MainScreen screen = f.screen({"alpha", "beta"});
  screen.manage_event(Action::Char('a'));
  // alpha: QA reports the full id of the default branch's last commit.
  CommitDiff newest = diff_with_items(1, "alpha");
  newest.qa_hash = "a1b2c3d4e5f60718293a4b5c6d7e8f9012345678";
  newest.default_branch_hash = "a1b2c3d4";
  // The two hashes differ in length, 40 characters against 8; the full id is the value that equals
  // QA's, and the Main cell says yes.
  newest.default_branch_id = newest.qa_hash;
  screen.overview_result_retrieved({0, gitlab_service("alpha"), newest});
  CommitDiff rolled_back = diff_with_items(0, "beta");
  rolled_back.production_ahead_by = 2;
  screen.overview_result_retrieved({0, gitlab_service("beta"), rolled_back});

  tui::Buffer buffer(tui::Rect{0, 0, 120, 12});
  ui::draw_release_overview(buffer, screen.overview(), buffer.area());
  const auto lines = testing::buffer_lines(buffer);
  const auto words = [&](std::size_t row) {
    std::istringstream in(lines[row]);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
      if (!word.starts_with("│")) out.push_back(word);  // the borders and the highlight
    }
    return out;
  };
  EXPECT_EQ(words(2),
            (std::vector<std::string>{"alpha", "a1b2c3d4", "9f8e7d6", "1", "yes", "done"}));
  EXPECT_EQ(words(3), (std::vector<std::string>{"beta", "a1b2c3d", "9f8e7d6", "0", "yes", "done,",
                                                "rollback", "2"}));
  // `find` counts bytes, but the buffer is addressed in cells: the border glyph alone is three
  // bytes and one cell wide. The width of the text before the state gives its column.
  const auto state = static_cast<std::uint16_t>(
      tui::Line(lines[3].substr(0, lines[3].find("done, rollback"))).width());
  EXPECT_EQ(buffer.at(state, 3).fg, tui::Color(tui::NamedColor::LightRed));
}

TEST(ReleaseOverviewUi, CellsAreCutWithAnEllipsisPaddedAndControlsShownInert) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string fitted;
  };
  // Widths are in terminal cells, and an ellipsis takes one: 8 leaves seven letters of
  // billing-worker, and 7 leaves three Japanese characters of two cells each. The escape character
  // becomes a one-cell symbol, so that text fills its 8 cells exactly and is not cut.
  const std::vector<Case> cases = {
      {"billing", 10, "billing   "},
      {"billing-worker", 8, "billing…"},
      {"\x1b[31mred", 8, "\u241b[31mred"},
      {"日本語サービス", 7, "日本語…"},
      {"abc", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::fit_to_width(c.text, c.width), c.fitted) << c.text;
}

}  // namespace
}  // namespace verdrift::app::main_screen
