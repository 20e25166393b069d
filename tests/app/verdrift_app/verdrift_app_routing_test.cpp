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
  ASSERT_TRUE(app.main_screen().help_popup().visible());
  app.manage_event(Action::F1);
  EXPECT_FALSE(app.about_popup().visible());
  app.manage_event(Action::Esc);
  EXPECT_FALSE(app.main_screen().help_popup().visible());
  EXPECT_FALSE(app.should_quit());
  app.manage_event(Action::Esc);
  EXPECT_TRUE(app.should_quit());
}

TEST(VerdriftAppRouting, EscInTheWizardClosesItOrQuitsDuringFirstTimeSetup) {
  ScreenFixture f;
  VerdriftApp configured = f.app({"billing"});
  configured.manage_event(Action::Char('d'));
  ASSERT_TRUE(configured.main_screen().discovery_active());
  configured.manage_event(Action::Esc);
  EXPECT_FALSE(configured.main_screen().discovery_active());
  EXPECT_FALSE(configured.should_quit());

  VerdriftApp first_time = f.app({});
  first_time.manage_event(Action::Char('x'));
  ASSERT_TRUE(first_time.main_screen().discovery_active());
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
  app.manage_async_task_result(CommitDiffResultRetrieved{
      services::commit_diff::CommitDiff{"billing", "q", "p", "m", "", {}}});
  EXPECT_TRUE(app.main_screen().commit_diff().has_value());
  EXPECT_TRUE(app.about_popup().visible());
}

}  // namespace
}  // namespace verdrift::app
