#include <gtest/gtest.h>

#include "app/verdrift_app/verdrift_app.hpp"
#include "support/screen_fixture.hpp"

namespace verdrift::app {
namespace {

using verdrift::testing::ScreenFixture;

TEST(VerdriftAppRouting, AnOpenHelpPopupTakesEscAndF1) {
  ScreenFixture f;
  VerdriftApp app = f.app({"billing"});
  app.manage_event(Action::Char('h'));
  ASSERT_TRUE(app.help_popup().visible());
  app.manage_event(Action::F1);
  EXPECT_FALSE(app.about_popup().visible());
  app.manage_event(Action::Esc);
  EXPECT_FALSE(app.help_popup().visible());
  EXPECT_FALSE(app.should_quit());
  app.manage_event(Action::Esc);
  EXPECT_TRUE(app.should_quit());
}

TEST(VerdriftAppRouting, EscInTheWizardClosesItOrQuitsDuringFirstTimeSetup) {
  ScreenFixture f;
  VerdriftApp configured = f.app({"billing"});
  configured.manage_event(Action::Char('d'));
  ASSERT_TRUE(configured.mode() == Mode::Wizard);
  configured.manage_event(Action::Esc);
  EXPECT_FALSE(configured.mode() == Mode::Wizard);
  EXPECT_FALSE(configured.should_quit());

  VerdriftApp first_time = f.app({});
  first_time.manage_event(Action::Char('x'));
  ASSERT_TRUE(first_time.mode() == Mode::Wizard);
  first_time.manage_event(Action::Esc);
  EXPECT_TRUE(first_time.should_quit());
}

TEST(VerdriftAppRouting, EscQuitsOverNoticesAndF1OpensAboutFromAnywhereElse) {
  ScreenFixture f;
  VerdriftApp app = f.app({});
  ASSERT_TRUE(app.main_screen().first_time_setup());
  app.manage_event(Action::F1);
  EXPECT_TRUE(app.about_popup().visible());
  app.manage_event(Action::Esc);
  EXPECT_FALSE(app.should_quit());
  app.manage_event(Action::Esc);  // the first-time popup does not hold it
  EXPECT_TRUE(app.should_quit());
}

TEST(VerdriftAppRouting, ResultsReachTheScreenWhateverPopupIsOpen) {
  ScreenFixture f;
  VerdriftApp app = f.app({"billing"});
  app.manage_event(Action::F1);
  app.main_screen().commit_diff_result_retrieved(main_screen::CommitDiffResultRetrieved{
      services::commit_diff::CommitDiff{"billing", "q", "p", "m", "", {}}});
  EXPECT_TRUE(app.main_screen().commit_diff().has_value());
  EXPECT_TRUE(app.about_popup().visible());
}

// Esc leaves the screen on top whatever notice lies over it; the notice waits for a key of
// its own on the main window.
TEST(VerdriftAppRouting, EscClosesTheOverviewUnderANotice) {
  ScreenFixture f;
  VerdriftApp app = f.app({"billing"});
  app.manage_event(Action::Char('a'));
  ASSERT_EQ(app.mode(), Mode::Overview);
  app.overview().overview().result_retrieved(
      {0, verdrift::testing::gitlab_service("billing"), verdrift::testing::diff_with_items(1)});
  app.manage_event(Action::Char('c'));
  ASSERT_TRUE(f.deliver_copy_notice(app));
  ASSERT_TRUE(app.notices().copied.shown());
  app.manage_event(Action::Esc);
  EXPECT_EQ(app.mode(), Mode::MainWindow);
  EXPECT_TRUE(app.notices().copied.shown());
  EXPECT_FALSE(app.should_quit());
  app.manage_event(Action::Esc);
  EXPECT_TRUE(app.should_quit());
}

}  // namespace
}  // namespace verdrift::app
