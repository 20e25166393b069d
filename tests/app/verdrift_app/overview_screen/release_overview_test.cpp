#include "app/verdrift_app/overview_screen/release_overview.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/verdrift_app/overview_screen/overview_ui.hpp"
#include "services/commit_diff/diff_log.hpp"
#include "support/expect_lines.hpp"
#include "support/pipeline_diff.hpp"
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

// A failed service is copied with its error line, where a reader of the copy would otherwise
// take its absence for nothing to release; a row still waiting is left out.
TEST(ReleaseOverview, CopyTellsOfEveryFailedServiceWithItsReason) {
  ScreenFixture f;
  VerdriftApp app = f.app({"alpha", "beta", "gamma", "delta"});
  app.manage_event(Action::Char('a'));
  post(app, answer("alpha", 1, false));
  client::FailureReason reason{"", "HTTP 503 from https://beta.qa.test/version", 503,
                               "https://beta.qa.test/version", "QA"};
  post(app,
       OverviewResultRetrieved{
           0, gitlab_service("beta"),
           tl::unexpected(CommitDiffError::service_deployed_version(
               client::service_deployed_version::VersionFailure{
                   client::service_deployed_version::ServiceDeployedVersionClientError::Generic,
                   reason}))});
  post(app, failure("gamma"));

  app.manage_event(Action::Char('c'));
  ASSERT_TRUE(f.deliver_copy_notice(app));
  ASSERT_TRUE(f.clipboard->copied.has_value());
  EXPECT_EQ(*f.clipboard->copied,
            services::commit_diff::build_commit_diff_log(diff_with_items(1, "alpha")) +
                "\n"
                "Service: beta\n"
                "Error: Error when calling URL to get service deployed hashes! \u2014 QA: HTTP 503 "
                "from https://beta.qa.test/version\n"
                "\n"
                "Service: gamma\n"
                "Error: Error when calling Gitlab!\n");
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

// payments runs dev → qa → staging → production, ledger qa → staging → production, billing
// QA and Production alone; all three answered.
struct PipelineOverview {
  ScreenFixture f;
  VerdriftApp app;

  // Without `pipelines` the same services run QA and Production alone.
  explicit PipelineOverview(bool pipelines = true)
      : app(f.dependencies(), services_of(pipelines), AsyncTaskEventSender(f.queue),
            f.terminal_size()) {
    app.manage_event(Action::Char('a'));
    const auto services = services_of(pipelines);
    post(app, {0, services[0], testing::four_environment_diff()});
    post(app, {0, services[1], testing::three_environment_diff()});
    post(app, {0, services[2], diff_with_items(1, "billing")});
  }

  static std::vector<services::Service> services_of(bool pipelines) {
    std::vector<services::Service> services = {gitlab_service("payments"), gitlab_service("ledger"),
                                               gitlab_service("billing")};
    if (pipelines) {
      services[0].environments = {{"dev", "u"}, {"qa", "u"}, {"staging", "u"}, {"production", "u"}};
      services[1].environments = {{"qa", "u"}, {"staging", "u"}, {"production", "u"}};
    }
    return services;
  }

  std::vector<std::string> lines(std::uint16_t width, std::uint16_t height) const {
    tui::Buffer buffer(tui::Rect{0, 0, width, height});
    ui::draw_release_overview(buffer, app.overview().overview(), buffer.area(),
                              *f.now + std::chrono::minutes(3));
    return testing::buffer_lines(buffer);
  }
};

// Where the fixed columns leave room the Pipeline column shows every step, cut from the left
// when it must be; on a narrow terminal it goes first and the other columns stay as they were.
TEST(ReleaseOverviewUi, PipelineColumnTakesTheRoomLeftAndKeepsTheStepsNearestProduction) {
  PipelineOverview o;
  const std::string payments =
      "dev\u2192qa 1 \u00B7 qa\u2192staging 1 \u21BA3 \u00B7 "
      "staging\u2192production 2+";
  const std::string ledger = "qa\u2192staging 0 \u00B7 staging\u2192production 1 \u21BA1";
  struct Case {
    std::uint16_t width;
    std::uint16_t height;
    std::string payments;  // what ends the row, "" for no Pipeline column
    std::string ledger;
  };
  const std::vector<Case> cases = {
      {160, 40, payments, ledger},
      {131, 24, "\u2026staging\u2192production 2+", "\u2026aging\u2192production 1 \u21BA1"},
      {80, 24, "", ""},
      {120, 24, "", ""},
  };
  for (const auto& c : cases) {
    const auto lines = o.lines(c.width, c.height);
    const auto row_in = [](const std::vector<std::string>& shown, const std::string& name) {
      for (const auto& line : shown) {
        if (line.find(" " + name + " ") != std::string::npos) return line;
      }
      return std::string{};
    };
    const auto row = [&](const std::string& name) { return row_in(lines, name); };
    const std::string payments_row = row("payments");
    const std::string ledger_row = row("ledger");
    const std::string billing_row = row("billing");
    ASSERT_FALSE(payments_row.empty()) << c.width;
    if (c.payments.empty()) {
      EXPECT_EQ(lines[1].find("Pipeline"), std::string::npos) << c.width << lines[1];
      for (const auto& line : lines) EXPECT_EQ(line.find("\u2192"), std::string::npos) << line;
      // The other columns are those of a list without pipelines.
      const PipelineOverview plain(false);
      const auto plain_lines = plain.lines(c.width, c.height);
      EXPECT_EQ(lines[1], plain_lines[1]) << c.width;
      EXPECT_EQ(billing_row, row_in(plain_lines, "billing")) << c.width;
      continue;
    }
    EXPECT_NE(lines[1].find("State"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("Pipeline"), std::string::npos) << lines[1];
    // Only the padding stands between the steps and the border.
    const auto ends_row = [](const std::string& line, const std::string& text) {
      const std::size_t at = line.rfind(text);
      if (at == std::string::npos) return false;
      const std::string rest = line.substr(at + text.size());
      return rest.find_first_not_of(' ') == rest.find("\u2502") && rest.ends_with("\u2502");
    };
    EXPECT_TRUE(ends_row(payments_row, c.payments)) << c.width << "\n" << payments_row;
    EXPECT_TRUE(ends_row(ledger_row, c.ledger)) << c.width << "\n" << ledger_row;
    EXPECT_EQ(billing_row.find("\u2192"), std::string::npos) << billing_row;
    EXPECT_EQ(tui::Line(lines[1].substr(0, lines[1].find("Pipeline"))).width(),
              tui::Line(payments_row.substr(0, payments_row.rfind(c.payments))).width())
        << "the steps start under the header";
  }
}

// Pending keeps the last step's count; the state warns of a rollback in any step, whose count
// the Pipeline column gives, and of a range cut in any step.
TEST(ReleaseOverviewUi, PipelineRowsCountTheLastStepAndWarnOfAnyStep) {
  PipelineOverview o;
  const auto lines = o.lines(160, 40);
  const auto words = [&](const std::string& name) {
    for (const auto& line : lines) {
      std::istringstream in(line);
      std::vector<std::string> out;
      for (std::string word; in >> word;) {
        if (!word.starts_with("\u2502")) out.push_back(word);
      }
      if (!out.empty() && out.front() == name) return out;
    }
    return std::vector<std::string>{};
  };
  const auto payments = words("payments");
  ASSERT_GE(payments.size(), 9U);
  EXPECT_EQ(std::vector<std::string>(payments.begin(), payments.begin() + 9),
            (std::vector<std::string>{"payments", "5a5a5a5", "9f9f9f9", "2+", "behind", "done,",
                                      "rollback,", "range", "cut"}));
  const auto ledger = words("ledger");
  ASSERT_GE(ledger.size(), 7U);
  EXPECT_EQ(
      std::vector<std::string>(ledger.begin(), ledger.begin() + 7),
      (std::vector<std::string>{"ledger", "7b7b7b7", "8c8c8c8", "1", "yes", "done,", "rollback"}));
  EXPECT_EQ(words("billing"), (std::vector<std::string>{"billing", "a1b2c3d", "9f8e7d6", "1", "yes",
                                                        "done", "\u00B7", "3", "min", "ago"}));
}

TEST(ReleaseOverview, CopyTakesEveryStepWithPendingCommits) {
  PipelineOverview o;
  o.app.manage_event(Action::Char('c'));
  ASSERT_TRUE(o.f.deliver_copy_notice(o.app));
  ASSERT_TRUE(o.f.clipboard->copied.has_value());
  const auto payments = testing::four_environment_diff();
  const auto ledger = testing::three_environment_diff();
  using services::commit_diff::build_step_log;
  // The rows in list order: billing, ledger, payments.
  EXPECT_EQ(*o.f.clipboard->copied,
            services::commit_diff::build_commit_diff_log(diff_with_items(1, "billing")) + "\n" +
                build_step_log(ledger, 1) + "\n" + build_step_log(payments, 0) + "\n" +
                build_step_log(payments, 1) + "\n" + build_step_log(payments, 2));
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

  const std::vector<Case> from_right = {
      {"billing", 10, "billing   "},
      {"billing-worker", 8, "\u2026-worker"},
      {"ab\x1b"
       "c",
       3, "\u2026\u241bc"},
      {"サービス日本語", 7, "\u2026日本語"},
      {"サービス日本語", 6, "\u2026本語 "},
      {"abc", 0, ""},
  };
  for (const auto& c : from_right) {
    EXPECT_EQ(ui::fit_to_width_from_right(c.text, c.width), c.fitted) << c.text;
  }
}

}  // namespace
}  // namespace verdrift::app::overview_screen
