#include "app/verdrift_app/overview_screen/release_overview.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/verdrift_app/overview_screen/overview_ui.hpp"
#include "services/commit_diff/diff_log.hpp"
#include "support/expect_lines.hpp"
#include "support/screen_fixture.hpp"
#include "tui/text.hpp"

namespace verdrift::app::overview_screen {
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

std::string highlighted(const VerdriftApp& app) {
  const ReleaseOverview& overview = app.overview().overview();
  return overview.row(overview.selected()).service.name;
}

// Hands an answer to the overview as its run would.
void post(VerdriftApp& app, OverviewResultRetrieved answer) {
  app.overview().overview().result_retrieved(std::move(answer));
}

bool overview_open(const VerdriftApp& app) { return app.mode() == Mode::Overview; }

TEST(ReleaseOverview, OpensOnTheListedServicesAndOrdersKeepTheHighlightOnItsService) {
  ScreenFixture f;
  VerdriftApp app = f.app({"gamma", "alpha", "beta", "delta"});
  for (const char32_t c : {U'\\', U'a', U'\\'}) app.manage_event(Action::Char(c));  // search
  app.manage_event(Action::Char('a'));
  ASSERT_TRUE(overview_open(app));
  // The search applies: "a" matches every name but the rows follow the list.
  EXPECT_EQ(row_names(app.overview().overview()),
            (std::vector<std::string>{"alpha", "beta", "delta", "gamma"}));
  EXPECT_EQ(app.overview().overview().awaited(), 4U);

  post(app, answer("alpha", 1, false));
  post(app, answer("beta", 3, true));
  post(app, failure("gamma"));
  EXPECT_EQ(app.overview().overview().awaited(), 1U);  // delta still waits
  app.manage_event(Action::Down);
  app.manage_event(Action::Down);
  EXPECT_EQ(highlighted(app), "delta");

  struct Step {
    OverviewOrder order;
    std::vector<std::string> rows;
  };
  const std::vector<Step> steps = {
      {OverviewOrder::PendingFirst, {"beta", "alpha", "delta", "gamma"}},
      {OverviewOrder::LaggingFirst, {"beta", "alpha", "delta", "gamma"}},
      {OverviewOrder::List, {"alpha", "beta", "delta", "gamma"}},
  };
  for (const auto& step : steps) {
    app.manage_event(Action::Char('s'));
    EXPECT_EQ(app.overview().overview().order(), step.order);
    EXPECT_EQ(row_names(app.overview().overview()), step.rows);
    EXPECT_EQ(highlighted(app), "delta");
  }
  // An answer that moves rows keeps the highlight too.
  app.manage_event(Action::Char('s'));
  post(app, answer("delta", 9, false));
  EXPECT_EQ(row_names(app.overview().overview()),
            (std::vector<std::string>{"delta", "beta", "alpha", "gamma"}));
  EXPECT_EQ(highlighted(app), "delta");
}

TEST(ReleaseOverview, MovesWrapAndPagesStopAtTheEnds) {
  ScreenFixture f;
  // Too short for the title: the top line and the overview's borders and header leave 16
  // rows a page.
  f.terminal_rows = 20;
  std::vector<std::string> names;
  for (char c = 'a'; c <= 't'; ++c) names.emplace_back(1, c);
  VerdriftApp app = f.app(names);
  app.manage_event(Action::Char('a'));
  app.manage_event(Action::Up);
  EXPECT_EQ(highlighted(app), "t");
  app.manage_event(Action::Down);
  EXPECT_EQ(highlighted(app), "a");
  app.manage_event(Action::PageDown);
  EXPECT_EQ(highlighted(app), "q");
  for (int i = 0; i < 3; ++i) app.manage_event(Action::PageDown);
  EXPECT_EQ(highlighted(app), "t");
  app.manage_event(Action::PageUp);
  EXPECT_EQ(highlighted(app), "d");
}

TEST(ReleaseOverview, EnterShowsTheRowsOwnAnswerWithoutRetrievingAndNeverAnotherServices) {
  ScreenFixture f;
  VerdriftApp app = f.app({"alpha", "beta", "gamma"});
  app.manage_event(Action::Char('a'));
  const CommitDiff beta = diff_with_items(2, "beta");
  post(app, OverviewResultRetrieved{0, gitlab_service("beta"), beta});
  post(app, failure("gamma"));

  app.manage_event(Action::Down);
  app.manage_event(Action::Enter);
  EXPECT_FALSE(overview_open(app));
  EXPECT_FALSE(app.main_screen().loading());
  ASSERT_TRUE(app.main_screen().commit_diff().has_value());
  EXPECT_EQ(*app.main_screen().commit_diff(), beta);
  EXPECT_EQ(app.main_screen().selected_service(), 1U);
  app.manage_event(Action::Right);
  EXPECT_TRUE(
      app.main_screen().diff_panel_focused());  // as after a retrieval: the items can be browsed
  app.manage_event(Action::Left);

  // A failed row: its own error, as a retrieval would show it; beta's difference goes, so
  // a following c cannot copy another service's log.
  app.manage_event(Action::Char('a'));
  app.manage_event(Action::Up);
  app.manage_event(Action::Enter);
  EXPECT_FALSE(overview_open(app));
  EXPECT_EQ(app.main_screen().selected_service(), 2U);
  EXPECT_FALSE(app.main_screen().commit_diff().has_value());
  ASSERT_TRUE(app.notices().diff_error.shown());
  EXPECT_EQ(app.notices().diff_error.box()->body()[0].plain(), " Error when calling Gitlab! ");
  app.manage_event(Action::Char('x'));
  app.manage_event(Action::Char('c'));
  EXPECT_FALSE(f.clipboard->copied.has_value());

  // A row still waiting: its service comes into view with empty panels.
  app.manage_event(Action::Char('a'));
  app.manage_event(Action::Enter);  // alpha
  EXPECT_EQ(app.main_screen().selected_service(), 0U);
  EXPECT_FALSE(app.main_screen().commit_diff().has_value());
  EXPECT_FALSE(app.notices().diff_error.shown());

  // Only the overview's own runs posted anything: no retrieval task was started.
  f.deliver(std::chrono::milliseconds(300));
  EXPECT_FALSE(app.main_screen().loading());
}

TEST(ReleaseOverview, AnswersAreHeldWhileClosedUntilRetrievedAgain) {
  ScreenFixture f;
  VerdriftApp app = f.app({"alpha", "beta"});
  app.manage_event(Action::Char('a'));
  app.manage_event(Action::Esc);  // closes the overview, does not quit
  EXPECT_FALSE(app.should_quit());
  EXPECT_FALSE(overview_open(app));
  post(app, answer("alpha", 2, false));  // arrives while closed

  app.manage_event(Action::Char('a'));
  const auto& overview = app.overview().overview();
  ASSERT_NE(overview.row(0).diff(), nullptr);
  EXPECT_EQ(overview.row(0).diff()->items.size(), 2U);
  EXPECT_FALSE(overview.row(1).result.has_value());

  app.manage_event(Action::Char('r'));
  EXPECT_EQ(overview.awaited(), 2U);
  post(app, answer("beta", 1, false));  // from the run before `r`
  EXPECT_EQ(overview.awaited(), 2U);
  post(app, answer("beta", 1, false, 1));
  EXPECT_EQ(overview.awaited(), 1U);

  app.manage_event(Action::Esc);
  app.manage_event(Action::Esc);
  EXPECT_TRUE(app.should_quit());
}

TEST(ReleaseOverview, CopyJoinsThePendingLogsInDisplayOrderWithABlankLineBetween) {
  ScreenFixture f;
  VerdriftApp app = f.app({"alpha", "beta", "gamma"});
  app.manage_event(Action::Char('a'));
  post(app, answer("alpha", 1, false));
  post(app, answer("beta", 0, false));
  post(app, answer("gamma", 2, false));
  app.manage_event(Action::Char('s'));  // most pending first: gamma, alpha, beta

  app.manage_event(Action::Char('c'));
  ASSERT_TRUE(f.deliver_copy_notice(app));

  ASSERT_TRUE(f.clipboard->copied.has_value());
  EXPECT_EQ(*f.clipboard->copied,
            services::commit_diff::build_commit_diff_log(diff_with_items(2, "gamma")) + "\n" +
                services::commit_diff::build_commit_diff_log(diff_with_items(1, "alpha")));
  EXPECT_TRUE(app.notices().copied.shown());
  app.manage_event(Action::Char('x'));  // closes the notice only
  EXPECT_FALSE(app.notices().copied.shown());
  EXPECT_TRUE(overview_open(app));
}

TEST(ReleaseOverviewUi, MainColumnFollowsTheFullIdAndStateWarnsOfARollback) {
  ScreenFixture f;
  VerdriftApp app = f.app({"alpha", "beta"});
  app.manage_event(Action::Char('a'));
  // alpha: QA reports the full id of the default branch's last commit.
  CommitDiff newest = diff_with_items(1, "alpha");
  newest.qa_hash = "a1b2c3d4e5f60718293a4b5c6d7e8f9012345678";
  newest.default_branch_hash = "a1b2c3d4";
  newest.default_branch_id = newest.qa_hash;
  post(app, {0, gitlab_service("alpha"), newest});
  CommitDiff rolled_back = diff_with_items(0, "beta");
  rolled_back.production_ahead_by = 2;
  post(app, {0, gitlab_service("beta"), rolled_back});

  tui::Buffer buffer(tui::Rect{0, 0, 120, 12});
  // The answers came at *f.now; the State column says how long ago.
  ui::draw_release_overview(buffer, app.overview().overview(), buffer.area(),
                            *f.now + std::chrono::minutes(3));
  const auto lines = testing::buffer_lines(buffer);
  const auto words = [&](std::size_t row) {
    std::istringstream in(lines[row]);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
      if (!word.starts_with("│")) out.push_back(word);  // the borders and the highlight
    }
    return out;
  };
  EXPECT_EQ(words(2), (std::vector<std::string>{"alpha", "a1b2c3d4", "9f8e7d6", "1", "yes", "done",
                                                "·", "3", "min", "ago"}));
  EXPECT_EQ(words(3), (std::vector<std::string>{"beta", "a1b2c3d", "9f8e7d6", "0", "yes", "done,",
                                                "rollback", "2", "·", "3", "min", "ago"}));
  const auto state = static_cast<std::uint16_t>(
      tui::Line(lines[3].substr(0, lines[3].find("done, rollback"))).width());
  EXPECT_EQ(buffer.at(state, 3).fg, tui::Color(tui::NamedColor::LightRed));

  // Where the column has room for the state (17 columns at 86) but not for the age too, the
  // state stands whole without it.
  tui::Buffer narrow(tui::Rect{0, 0, 86, 12});
  ui::draw_release_overview(narrow, app.overview().overview(), narrow.area(),
                            *f.now + std::chrono::minutes(3));
  const auto narrow_lines = testing::buffer_lines(narrow);
  EXPECT_NE(narrow_lines[3].find("done, rollback 2 "), std::string::npos) << narrow_lines[3];
  EXPECT_EQ(narrow_lines[3].find("\u2026"), std::string::npos)
      << "nothing cut: " << narrow_lines[3];
}

TEST(ReleaseOverviewUi, CellsAreCutWithAnEllipsisPaddedAndControlsShownInert) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string fitted;
  };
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
}  // namespace verdrift::app::overview_screen
