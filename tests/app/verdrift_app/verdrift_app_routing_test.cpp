/*
 * Sends key actions to an app built by ScreenFixture and checks which layer takes them: an open
 * popup, the screen on top, or the app itself. Esc removes one layer per press, a popup before the
 * screen under it, and quits from the main window. Notices do not hold Esc back. An app built
 * without services is in first-time setup, where Esc in the wizard quits too.
 */
#include <gtest/gtest.h>

#include "app/verdrift_app/verdrift_app.hpp"
#include "support/screen_fixture.hpp"

namespace verdrift::app {
namespace {

using verdrift::testing::ScreenFixture;

TEST(VerdriftAppRouting, AnOpenHelpPopupTakesEscAndF1) {
  ScreenFixture f;
  VerdriftApp app = f.app({"billing"});
  app.handle(Action::Char('h'));
  ASSERT_TRUE(app.help_popup().visible());
  // While the help is open, F1 must not reach the app's own handling, or the about popup would
  // open over it.
  app.handle(Action::F1);
  EXPECT_FALSE(app.about_popup().visible());
  app.handle(Action::Esc);
  EXPECT_FALSE(app.help_popup().visible());
  EXPECT_FALSE(app.should_quit());
  app.handle(Action::Esc);
  EXPECT_TRUE(app.should_quit());
}

TEST(VerdriftAppRouting, EscInTheWizardClosesItOrQuitsDuringFirstTimeSetup) {
  ScreenFixture f;
  VerdriftApp configured = f.app({"billing"});
  configured.handle(Action::Char('d'));
  ASSERT_TRUE(configured.model().top() == model::Screen::Wizard);
  configured.handle(Action::Esc);
  EXPECT_FALSE(configured.model().top() == model::Screen::Wizard);
  EXPECT_FALSE(configured.should_quit());

  VerdriftApp first_time = f.app({});
  first_time.handle(Action::Char('x'));
  ASSERT_TRUE(first_time.model().top() == model::Screen::Wizard);
  first_time.handle(Action::Esc);
  EXPECT_TRUE(first_time.should_quit());
}

TEST(VerdriftAppRouting, EscQuitsOverNoticesAndF1OpensAboutFromAnywhereElse) {
  ScreenFixture f;
  VerdriftApp app = f.app({});
  ASSERT_TRUE(app.main_screen().first_time_setup());
  app.handle(Action::F1);
  EXPECT_TRUE(app.about_popup().visible());
  // This Esc is used up by the about popup, which is why the app is still running afterwards.
  app.handle(Action::Esc);
  EXPECT_FALSE(app.should_quit());
  app.handle(Action::Esc);  // the first-time popup does not hold it
  EXPECT_TRUE(app.should_quit());
}

TEST(VerdriftAppRouting, ResultsReachTheScreenWhateverPopupIsOpen) {
  ScreenFixture f;
  VerdriftApp app = f.app({"billing"});
  app.handle(Action::F1);
  // The result is handed to the main screen directly, not through a key, so the open popup neither
  // blocks it nor is closed by it.
  app.main_screen().commit_diff_result_retrieved(verdrift::testing::retrieved(
      services::commit_diff::CommitDiff{"billing", "q", "p", "m", "", {}}));
  EXPECT_TRUE(app.main_screen().commit_diff() != nullptr);
  EXPECT_TRUE(app.about_popup().visible());
}

// Esc leaves the screen on top whatever notice lies over it; the notice waits for a key of
// its own on the main window.
TEST(VerdriftAppRouting, EscClosesTheOverviewUnderANotice) {
  ScreenFixture f;
  VerdriftApp app = f.app({"billing"});
  app.handle(Action::Char('a'));
  ASSERT_EQ(app.model().top(), model::Screen::Overview);
  // Gives the overview a loaded service before the copy key is pressed and the copy notice is
  // delivered.
  app.model().overview().result_retrieved(
      {0, verdrift::testing::gitlab_service("billing"), verdrift::testing::diff_with_items(1)});
  app.handle(Action::Char('c'));
  ASSERT_TRUE(f.deliver_copy_notice(app));
  ASSERT_TRUE(app.notices().copied.shown());
  // The first Esc only takes the overview off the stack and leaves the notice showing. The second
  // finds the main window on top and quits, notice or not.
  app.handle(Action::Esc);
  EXPECT_EQ(app.model().top(), model::Screen::MainWindow);
  EXPECT_TRUE(app.notices().copied.shown());
  EXPECT_FALSE(app.should_quit());
  app.handle(Action::Esc);
  EXPECT_TRUE(app.should_quit());
}

// The overview opens the help itself and stays under it; Esc closes the help first.
TEST(VerdriftAppRouting, TheOverviewsHelpKeyOpensTheHelpOverIt) {
  ScreenFixture f;
  VerdriftApp app = f.app({"billing"});
  app.handle(Action::Char('a'));
  for (const char32_t key : {U'h', U'H', U'?'}) {
    app.handle(Action::Char(key));
    EXPECT_TRUE(app.help_popup().visible()) << static_cast<char>(key);
    // Closing the help in each round brings the overview back on top, so the next key starts from
    // the same state.
    app.handle(Action::Esc);
    EXPECT_FALSE(app.help_popup().visible());
    EXPECT_EQ(app.model().top(), model::Screen::Overview);
  }
  EXPECT_FALSE(app.should_quit());
}

}  // namespace
}  // namespace verdrift::app
