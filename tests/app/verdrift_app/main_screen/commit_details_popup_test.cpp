#include "app/verdrift_app/main_screen/commit_details_popup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/verdrift_app/verdrift_app.hpp"
#include "services/commit_diff/timestamp.hpp"
#include "support/expect_lines.hpp"
#include "support/screen_fixture.hpp"

namespace verdrift::app::main_screen {
namespace {

using services::commit_diff::CommitDetails;
using services::commit_diff::CommitDiffError;
using verdrift::testing::buffer_lines;
using verdrift::testing::ScreenFixture;

const std::string kId = "c3d4e5f60718293a4b5c6d7e8f90123456789012";
const std::string kOtherId = "77aa88bb00000000000000000000000000000000";
const std::string kPage = "https://gitlab.acme.test/payments/billing/-/commit/" + kId;

// A main window showing billing's difference of two commits, with a browser that records
// what it is asked to open (or fails).
struct DetailsFixture {
  ScreenFixture f;
  std::shared_ptr<std::vector<std::string>> opened = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<bool> browser_fails = std::make_shared<bool>(false);

  std::unique_ptr<VerdriftApp> app() {
    AppDependencies dependencies = f.dependencies();
    dependencies.open_url = [opened = opened, fails = browser_fails](
                                std::string_view url) -> tl::expected<void, std::string> {
      if (*fails) return tl::unexpected(std::string("no browser"));
      opened->emplace_back(url);
      return {};
    };
    auto built =
        std::make_unique<VerdriftApp>(dependencies, verdrift::testing::services_named({"billing"}),
                                      AsyncTaskEventSender(f.queue), f.terminal_size());
    services::commit_diff::CommitDiff diff{"billing", "c3d4e5f6", "9f8e7d6c", "c3d4e5f6", "", {}};
    diff.items = {{kOtherId, "Add refunds", "Lee Park", "77aa88bb", {}},
                  {kId, "Add VAT rounding rules", "Dana Ruiz", "c3d4e5f6", {}}};
    built->main_screen().commit_diff_result_retrieved(
        {verdrift::testing::gitlab_service("billing"), std::move(diff)});
    return built;
  }
};

CommitDetails vat_commit(std::string message) {
  const std::string date = "2026-12-10T08:31:02.000+01:00";
  return CommitDetails{
      kId,  std::move(message), "Dana Ruiz", date, services::commit_diff::parse_timestamp(date),
      kPage};
}

// Enter on the git panel's second commit.
void open_vat_commit(VerdriftApp& app) {
  app.handle(Action::Right);
  app.handle(Action::Down);
  app.handle(Action::Enter);
}

tui::Buffer draw(const VerdriftApp& app, std::uint16_t width, std::uint16_t height) {
  tui::Buffer buffer(tui::Rect{0, 0, width, height});
  app.draw(buffer, buffer.area());
  return buffer;
}

bool shows(const VerdriftApp& app, std::string_view text) {
  const auto lines = buffer_lines(draw(app, 120, 40));
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The smallest terminal: the popup waits, then shows the commit over the main window, its
// id whole on one row, the page wrapped, the message below; the footer keeps its keys.
TEST(CommitDetailsPopup, WaitsThenShowsTheWholeCommitAtTheSmallestSize) {
  DetailsFixture d;
  const auto shown = d.app();
  VerdriftApp& app = *shown;
  open_vat_commit(app);
  ASSERT_TRUE(app.main_screen().commit_details().shown());
  EXPECT_FALSE(app.main_screen().loading()) << "no comparison starts";
  const auto waiting = buffer_lines(draw(app, 60, 16));
  EXPECT_NE(waiting[2].find("┌ Commit c3d4e5f6 ─"), std::string::npos) << waiting[2];
  EXPECT_NE(waiting[3].find("│Author: Dana Ruiz"), std::string::npos) << waiting[3];
  EXPECT_NE(waiting[4].find("│Id: " + kId + "  │"), std::string::npos) << waiting[4];
  EXPECT_NE(waiting[6].find("│Loading…"), std::string::npos) << waiting[6];

  app.main_screen().commit_details_retrieved(
      {kId, vat_commit("Add VAT rounding rules\r\n\r\nRound half cents to even.\r\n")});
  const tui::Buffer buffer = draw(app, 60, 16);
  EXPECT_LINES(
      buffer,
      {
          "┌────────Search─────────┬──────────────Status──────────────┤",
          "│                       │Service: billing                  │",
          "│ 🔍 P┌ Commit c3d4e5f6 ─────────────────────────────┐     │",
          "│     │Author: Dana Ruiz                             │     │",
          "┌─────│Date: 2026-12-10 08:31:02 +01:00 (7 d ago)    │     │",
          "│> bil│Id: c3d4e5f60718293a4b5c6d7e8f90123456789012  │     │",
          "│     │Page: https://gitlab.acme.test/payments/billin│─────┤",
          "│     │g/-/commit/c3d4e5f60718293a4b5c6d7e8f901234567│7aa88│",
          "│     │89012                                         │ing r│",
          "│     │                                              │     │",
          "│     │Add VAT rounding rules                        │     │",
          "│     │                                              │     │",
          "│     │Round half cents to even.                     │     │",
          "│     └ ↑/↓ scroll ─ Y copy id ─ O open page ─ Esc ──┘     │",
          "│                       │                                  │",
          "└──<↑> ─ <↓> ─ <Enter>──┴< ⬅ > ─ < ⮕ > ─ < Enter > ─ < D >─┘",
      });
  // Labels in cyan, as in the status panel.
  EXPECT_EQ(buffer.at(7, 3).fg, tui::Color(tui::NamedColor::Cyan));
}

// A host that fails: its message and reason in the popup, which still copies the id but has
// no page to open.
TEST(CommitDetailsPopup, AFailureShowsTheReasonAndKeepsTheId) {
  DetailsFixture d;
  const auto shown = d.app();
  VerdriftApp& app = *shown;
  open_vat_commit(app);
  app.main_screen().commit_details_retrieved(
      {kId, tl::unexpected(CommitDiffError::gitlab(client::gitlab::GitlabFailure{
                client::gitlab::GitlabClientError::Generic,
                client::FailureReason{"",
                                      "HTTP 404 from https://gitlab.acme.test/api/v4/projects"
                                      "/7/repository/commits/c3d4: 404 Commit Not Found"}}))});
  EXPECT_TRUE(shows(app, "Error when calling Gitlab!"));
  EXPECT_TRUE(shows(app, "HTTP 404 from https://gitlab.acme.test/api/v4/projects/7/repository/"));
  EXPECT_TRUE(shows(app, "Id: " + kId));
  EXPECT_FALSE(shows(app, "open page"));
  app.handle(Action::Char('o'));
  d.f.deliver();
  EXPECT_TRUE(d.opened->empty());
  EXPECT_FALSE(app.notices().browser_error.shown());
}

// The popup's keys: the arrows scroll as far as the wrapped message goes, y copies the full
// id under a notice that takes the next key, o opens the page (or says why not, with the
// link), Esc closes the popup without quitting, and the next Esc quits.
TEST(CommitDetailsPopup, KeysScrollCopyOpenAndClose) {
  DetailsFixture d;
  d.f.terminal_rows = 16;  // the popup has 10 rows for its 16 (the page takes two)
  const auto shown = d.app();
  VerdriftApp& app = *shown;
  open_vat_commit(app);
  std::string message = "Add VAT rounding rules\n";
  for (int line = 1; line <= 8; ++line) message += "\nline " + std::to_string(line);
  app.main_screen().commit_details_retrieved({kId, vat_commit(message)});
  const CommitDetailsPopup& popup = app.main_screen().commit_details();
  for (int i = 0; i < 20; ++i) app.handle(Action::Down);
  EXPECT_EQ(popup.scroll_offset(), 6U);
  EXPECT_TRUE(shows(app, "line 8"));
  app.handle(Action::PageUp);
  EXPECT_EQ(popup.scroll_offset(), 0U);

  app.handle(Action::Char('y'));
  ASSERT_TRUE(d.f.deliver_copy_notice(app));
  EXPECT_EQ(d.f.clipboard->copied, kId);
  EXPECT_TRUE(shows(app, "Copied to clipboard!")) << "drawn over the popup";
  app.handle(Action::Esc);
  EXPECT_FALSE(app.notices().copied.shown());
  EXPECT_TRUE(popup.shown()) << "the notice took the key";

  app.handle(Action::Char('o'));
  ASSERT_TRUE(d.f.deliver_until([&] { return !d.opened->empty(); }));
  EXPECT_EQ(*d.opened, std::vector<std::string>{kPage});
  *d.browser_fails = true;
  app.handle(Action::Char('o'));
  ASSERT_TRUE(d.f.deliver_until([&] { return app.notices().browser_error.shown(); }));
  EXPECT_TRUE(shows(app, "Could not open the commit page in the browser."));
  EXPECT_TRUE(shows(app, "https://gitlab.acme.test/payments/billing/-/commit/c3d4e5f6"));
  app.handle(Action::Char('x'));
  EXPECT_TRUE(popup.shown());

  app.handle(Action::Char('q'));
  app.handle(Action::Char('r'));
  EXPECT_FALSE(app.should_quit()) << "the popup takes the main window's keys";
  EXPECT_FALSE(app.main_screen().loading());
  app.handle(Action::Esc);
  EXPECT_FALSE(popup.shown());
  EXPECT_FALSE(app.should_quit());
  EXPECT_TRUE(app.main_screen().diff_panel_focused());
  app.handle(Action::Esc);
  EXPECT_TRUE(app.should_quit());
}

// A message far longer than any real one is cut, and the popup says so at its end.
TEST(CommitDetailsPopup, AHugeMessageIsCutAndSaysSo) {
  DetailsFixture d;
  d.f.terminal_rows = 16;
  const auto shown = d.app();
  VerdriftApp& app = *shown;
  open_vat_commit(app);
  std::string message;
  for (int line = 0; line < 10'000; ++line) message += "line " + std::to_string(line) + "\n";
  app.main_screen().commit_details_retrieved({kId, vat_commit(message)});
  for (int page = 0; page < 1'000; ++page) app.handle(Action::PageDown);
  const auto rows = buffer_lines(draw(app, 120, 16));
  EXPECT_NE(rows[12].find("│… the rest of the message is left out "), std::string::npos)
      << rows[12];
  EXPECT_FALSE(shows(app, "line 9999"));
}

// Only the answer for the commit the popup waits on is shown: one for a commit left behind
// is dropped, and the real request's answer (the host cannot be reached) replaces "Loading…".
TEST(CommitDetailsPopup, OnlyTheAwaitedCommitsAnswerIsShown) {
  DetailsFixture d;
  const auto shown = d.app();
  VerdriftApp& app = *shown;
  app.handle(Action::Right);
  app.handle(Action::Enter);  // the first commit
  app.handle(Action::Esc);
  app.handle(Action::Down);
  app.handle(Action::Enter);  // the second
  app.main_screen().commit_details_retrieved({kOtherId, vat_commit("late")});
  EXPECT_TRUE(shows(app, "Loading…"));
  EXPECT_TRUE(shows(app, "Commit c3d4e5f6"));
  ASSERT_TRUE(d.f.deliver_until([&] { return !shows(app, "Loading…"); }));
  EXPECT_TRUE(app.main_screen().commit_details().shown());
  EXPECT_FALSE(shows(app, "late"));
  // Without a token, or with one and no host to answer: either way the reason shows.
  EXPECT_TRUE(shows(app, "GITLAB_ACCESS_TOKEN not found") ||
              shows(app, "Error when calling Gitlab!"));
}

}  // namespace
}  // namespace verdrift::app::main_screen
