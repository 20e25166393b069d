/*
 * Walks the wizard through its group, service and save steps with key presses and injected
 * results, and reads the outcome from the screen's getters. Work started by a key ends as an entry
 * in a queue, and its result has not reached the screen until `deliver_next` takes that entry in.
 * Tests of such work therefore press, deliver and then check, in that order. Where a result is
 * passed straight to the screen, as with `sink_completed`, no task has run, though follow-up
 * messages may still need delivering.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"
#include "app/verdrift_app/discovery_screen/wizard_fixture.hpp"

namespace verdrift::app::discovery_screen {
namespace {

using testing::Wizard;
namespace discovery = services::discovery_service;

std::vector<bool> group_marks(const DiscoveryScreen& screen) {
  std::vector<bool> marks;
  for (const auto& g : screen.group_selections()) marks.push_back(g.selected);
  return marks;
}

TEST(DiscoveryScreenLists, CursorWrapsAndEnterTogglesTheRowUnderIt) {
  Wizard wizard;
  wizard.load_groups({{"a", 1}, {"b", 2}, {"c", 3}});
  EXPECT_EQ(group_marks(wizard.screen), (std::vector<bool>{true, true, true}));
  // Up from row 0 wraps to row 2, so the next Enter deselects "c" before Down wraps back to row 0.
  wizard.press({Action::Up});
  EXPECT_EQ(wizard.screen.groups_cursor(), 2U);
  wizard.press({Action::Enter, Action::Down});
  EXPECT_EQ(wizard.screen.groups_cursor(), 0U);
  EXPECT_EQ(group_marks(wizard.screen), (std::vector<bool>{true, true, false}));
  // Three Enters on row 1 flip it from true to false, true and false again; an even number would
  // leave no trace.
  wizard.press({Action::Down, Action::Enter, Action::Enter, Action::Enter});
  EXPECT_EQ(group_marks(wizard.screen), (std::vector<bool>{true, false, false}));
  // Arrows move nothing while a button has the focus.
  wizard.press({Action::Tab, Action::Down});
  EXPECT_EQ(wizard.screen.groups_cursor(), 1U);
}

// With no groups the wizard can still go on, so the focus lands on Next; with no services it
// cannot, so the focus lands on Back.
TEST(DiscoveryScreenLists, ResultsReplaceTheListsAllSelectedWithTheFocusRule) {
  struct Case {
    const char* what;
    std::size_t groups;
    std::size_t services;
    ListStepFocus groups_focus;
    ListStepFocus services_focus;
  };
  const std::vector<Case> cases = {
      {"both lists filled", 2, 2, ListStepFocus::List, ListStepFocus::List},
      {"no group: Next", 0, 2, ListStepFocus::NextButton, ListStepFocus::List},
      {"no service: Back", 2, 0, ListStepFocus::List, ListStepFocus::BackButton},
  };
  for (const auto& c : cases) {
    Wizard wizard;
    std::vector<discovery::Group> groups;
    for (std::size_t i = 0; i < c.groups; ++i) groups.push_back({"g" + std::to_string(i), i});
    wizard.load_groups(groups);
    EXPECT_EQ(wizard.screen.step(), DiscoveryStep::GroupsDiscovery) << c.what;
    EXPECT_EQ(wizard.screen.groups_focus(), c.groups_focus) << c.what;
    // The rows share one name, so the count of 2 also shows that equal names are not merged into
    // one selection.
    std::vector<std::string> names(c.services, "svc");
    wizard.load_services(names);
    EXPECT_EQ(wizard.screen.step(), DiscoveryStep::ServicesDiscovery) << c.what;
    EXPECT_EQ(wizard.screen.services_focus(), c.services_focus) << c.what;
    EXPECT_EQ(wizard.screen.selected_services_count(), c.services) << c.what;
  }
  // A new load replaces the list, all selected again, cursor back at the top.
  Wizard wizard;
  wizard.load_groups({{"a", 1}, {"b", 2}});
  // Leaves the cursor on row 1 with that row deselected; if either survived the next load, the
  // checks below would see it.
  wizard.press({Action::Down, Action::Enter});
  wizard.load_groups({{"c", 3}, {"d", 4}, {"e", 5}});
  EXPECT_EQ(group_marks(wizard.screen), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(wizard.screen.groups_cursor(), 0U);
}

TEST(DiscoveryScreenLists, NextNeedsASelectedServiceAndBackKeepsEverything) {
  Wizard wizard;
  wizard.load_groups({{"a", 1}});
  wizard.load_services({"billing", "ledger"});
  wizard.press({Action::Enter, Action::Down, Action::Enter});  // both deselected
  wizard.press({Action::Tab, Action::Tab, Action::Enter});
  EXPECT_EQ(wizard.screen.step(), DiscoveryStep::ServicesDiscovery);
  wizard.press({Action::BackTab, Action::Enter});
  EXPECT_EQ(wizard.screen.step(), DiscoveryStep::GroupsDiscovery);
  // The groups step still has its focus on the list, so one Tab reaches its own Back button.
  wizard.press({Action::Tab, Action::Enter});
  EXPECT_EQ(wizard.screen.step(), DiscoveryStep::Config);
  EXPECT_EQ(wizard.screen.service_selections().size(), 2U);
  EXPECT_EQ(wizard.screen.selected_services_count(), 0U);
}

TEST(DiscoveryScreenLists, NextInStepTwoStartsADiscoveryOfTheSelectedGroups) {
  // Without tokens the task fails at once with the host's token error.
  for (const bool github : {false, true}) {
    Wizard wizard;
    if (github) wizard.press({Action::Enter, Action::Down, Action::Enter});
    // An empty result puts the focus on Next, so the following Enter starts the service discovery
    // without any Tab.
    wizard.load_groups({});
    wizard.press({Action::Enter});
    EXPECT_TRUE(wizard.screen.busy());
    wizard.press({Action::Tab});
    EXPECT_EQ(wizard.screen.groups_focus(), ListStepFocus::NextButton) << "keys wait";
    ASSERT_TRUE(wizard.deliver_next());
    // No organization selected: the personal repositories are asked for, and fail. No GitLab
    // group selected: an empty list, without any request.
    EXPECT_FALSE(wizard.screen.busy());
    // Empty for two reasons: the GitHub task failed, while the GitLab task succeeded with nothing
    // to list and moved the wizard on.
    EXPECT_TRUE(wizard.screen.service_selections().empty());
    EXPECT_EQ(wizard.screen.step(),
              github ? DiscoveryStep::GroupsDiscovery : DiscoveryStep::ServicesDiscovery);
    EXPECT_EQ(wizard.screen.services_error().has_value(), github);
  }
}

TEST(DiscoveryScreenSave, TabCopiesTheQaTemplateIntoABlankProdFieldOnlyGoingForward) {
  const std::string qa(kExampleQaUrlTemplate);
  Wizard wizard;
  wizard.reach_save_step();
  wizard.press({Action::BackTab});  // round the ring backwards, to Save
  EXPECT_EQ(wizard.screen.prod_url_template().get_value(), "") << "BackTab copies nothing";
  // From Save, the first Tab wraps to the QA field and the second moves on to PROD; that second
  // move makes the copy.
  wizard.press({Action::Tab, Action::Tab});
  ASSERT_EQ(wizard.screen.save_focus(), SaveStepFocus::ProdTemplateField);
  EXPECT_EQ(wizard.screen.prod_url_template().get_value(), qa);
  wizard.press({Action::Backspace});
  wizard.type("x");
  EXPECT_EQ(wizard.screen.prod_url_template().get_value(), qa.substr(0, qa.size() - 1) + "x")
      << "the copy is there to be edited";

  // An edited PROD template is kept; one of only spaces is replaced.
  wizard.press({Action::BackTab, Action::Tab});
  EXPECT_EQ(wizard.screen.prod_url_template().get_value(), qa.substr(0, qa.size() - 1) + "x");
  wizard.clear_field();
  wizard.type("   ");
  // Leaves the PROD field and enters it again from QA, the move that triggers the copy; three
  // spaces count as blank.
  wizard.press({Action::BackTab, Action::Tab});
  EXPECT_EQ(wizard.screen.prod_url_template().get_value(), qa);
}

TEST(DiscoveryScreenSave, SaveNeedsAbsoluteHttpTemplatesAndReportsTheOutcome) {
  struct Case {
    std::string qa;
    std::string prod;
    bool complete;
  };
  const std::vector<Case> cases = {
      {"https://qa/{servicename}", "", false},  // an empty PROD template is never guessed
      {"https://qa/{servicename}", "   ", false},
      {"https://qa/{servicename}", "http://prod/{servicename}/v", true},
      {"https://qa/version", "https://prod/version", true},  // no placeholder: a warning only
      {"", "https://prod/{servicename}", false},
      {"qa.example.com/{servicename}", "https://prod/{servicename}", false},
      {"https://qa/{servicename}", "ftp://prod/{servicename}", false},
      {"https://qa/{servicename}", "https://prod/{servicename}/qahttp://x", true},
      {"https://qa/{service name}", "https://prod/{servicename}", false},
  };
  for (const auto& c : cases) {
    Wizard wizard;
    wizard.reach_save_step();
    wizard.clear_field();
    wizard.type(c.qa);
    wizard.press({Action::Tab});
    // The Tab before this has copied the QA template into the blank PROD field; without clearing
    // it, the case with an empty PROD template would count as complete.
    wizard.clear_field();
    wizard.type(c.prod);
    EXPECT_EQ(wizard.screen.sink_is_complete(), c.complete) << c.qa << " / " << c.prod;
  }

  Wizard wizard;
  wizard.reach_save_step();
  wizard.screen.sink_completed(
      DiscoverySinkCompleted{tl::unexpected(discovery::DiscoveryError::sink())});
  EXPECT_EQ(wizard.screen.save_error(), discovery::DiscoveryError::sink());
  EXPECT_EQ(wizard.screen.step(), DiscoveryStep::SaveDiscovery);

  // A default-constructed result means success and clears the stored error.
  wizard.screen.sink_completed(DiscoverySinkCompleted{});
  EXPECT_FALSE(wizard.screen.save_error().has_value());
  // The saved report comes on the next turn, the reset to the first step on the one after.
  EXPECT_EQ(*wizard.saves, 0);
  ASSERT_TRUE(wizard.deliver_next(std::chrono::milliseconds(100)));
  EXPECT_EQ(*wizard.saves, 1);
  EXPECT_EQ(wizard.screen.step(), DiscoveryStep::SaveDiscovery);
  ASSERT_TRUE(wizard.deliver_next(std::chrono::milliseconds(100)));
  EXPECT_EQ(wizard.screen.step(), DiscoveryStep::Config);
  // Success queues exactly two messages, the report and the reset; nothing is left for a third
  // turn.
  EXPECT_FALSE(wizard.deliver_next(std::chrono::milliseconds(0)));
}

TEST(DiscoveryScreenSave, ASaveTaskRunsAndItsResultIsTakenIn) {
  testing::Wizard wizard;
  wizard.reach_save_step();
  // Tab copies the QA template, and the text typed after it makes the two differ; equal templates
  // would make the first Enter on Save ask for confirmation instead of starting the task.
  wizard.press({Action::Tab});
  wizard.type("?env=prod");
  wizard.press({Action::Tab, Action::Tab, Action::Tab});
  ASSERT_EQ(wizard.screen.save_focus(), SaveStepFocus::SaveButton);
  ASSERT_TRUE(wizard.screen.sink_is_complete());
  wizard.screen.sink_completed(
      DiscoverySinkCompleted{tl::unexpected(discovery::DiscoveryError::sink())});
  // Starting a save clears the previous error; the busy flag holds every key.
  wizard.press({Action::Enter});
  EXPECT_TRUE(wizard.screen.busy());
  EXPECT_FALSE(wizard.screen.save_error().has_value());
  wizard.press({Action::Tab});
  EXPECT_EQ(wizard.screen.save_focus(), SaveStepFocus::SaveButton);
  // The first delivery is the result of the save, the second the report that raises `saves`.
  ASSERT_TRUE(wizard.deliver_next());
  EXPECT_FALSE(wizard.screen.busy());
  EXPECT_FALSE(wizard.screen.save_error().has_value());
  ASSERT_TRUE(wizard.deliver_next());
  EXPECT_EQ(*wizard.saves, 1);
  ASSERT_EQ(wizard.sink->written().size(), 1U);
  EXPECT_EQ(wizard.sink->written()[0].name, "billing");
}

TEST(DiscoveryScreenEditing, PasteInsertsTheClipboardAndAnUnreadableClipboardDoesNothing) {
  Wizard wizard(std::string("/api"));
  wizard.press(
      {Action::Tab, Action::Left, Action::Left, Action::Left, Action::Left, Action::Paste});
  // The clipboard tool runs off the loop: the text arrives as a delivery.
  EXPECT_EQ(wizard.screen.repository_base_url().get_value(), kGitlabDefaultBaseUrl);
  ASSERT_TRUE(wizard.deliver_next());
  EXPECT_EQ(wizard.screen.repository_base_url().get_value(), "https://gitlab/api.com");
  wizard.press({Action::Char('!')});
  EXPECT_EQ(wizard.screen.repository_base_url().get_value(), "https://gitlab/api.com!")
      << "the cursor ends at the end of the line";

  Wizard unreadable;
  unreadable.press({Action::Tab, Action::Paste});
  // A failed read still posts a delivery, so waiting for one succeeds although the field keeps its
  // value.
  ASSERT_TRUE(unreadable.deliver_next());
  EXPECT_EQ(unreadable.screen.repository_base_url().get_value(), kGitlabDefaultBaseUrl);

  // A paste that arrives after a reset finds the wizard in a new life and is dropped.
  Wizard reset(std::string("/late"));
  reset.press({Action::Tab, Action::Paste});
  reset.screen.reset();
  // The return value is left unchecked: the field must keep its default whether or not a delivery
  // is taken in.
  reset.deliver_next();
  EXPECT_EQ(reset.screen.repository_base_url().get_value(), kGitlabDefaultBaseUrl);
}

TEST(DiscoveryScreenReset, EverythingBackToItsInitialValue) {
  Wizard wizard;
  wizard.reach_save_step();
  // Dirties what the reset must restore: "x" edits the QA template, Tab moves the focus and copies
  // the edited text to PROD, and the failed save stores an error.
  wizard.type("x");
  wizard.press({Action::Tab});
  wizard.screen.sink_completed(
      DiscoverySinkCompleted{tl::unexpected(discovery::DiscoveryError::sink())});
  wizard.screen.reset();
  const DiscoveryScreen& s = wizard.screen;
  EXPECT_EQ(s.step(), DiscoveryStep::Config);
  EXPECT_EQ(s.config_focus(), ConfigStepFocus::RepositorySelect);
  EXPECT_EQ(s.save_focus(), SaveStepFocus::QaTemplateField);
  EXPECT_TRUE(s.group_selections().empty());
  EXPECT_TRUE(s.service_selections().empty());
  EXPECT_FALSE(s.save_error().has_value());
  EXPECT_EQ(s.qa_url_template().get_value(), kExampleQaUrlTemplate);
  // The save step's focus is on this field, yet its cursor stays hidden because the wizard is back
  // on the first step.
  EXPECT_FALSE(s.qa_url_template().cursor_visible());
  EXPECT_EQ(s.prod_url_template().get_value(), "");
  EXPECT_EQ(s.repository_base_url().get_value(), kGitlabDefaultBaseUrl);
  EXPECT_EQ(s.help_popup().lines().size(), 16U);
  // Still wired to the same queue and the same report.
  wizard.screen.sink_completed(DiscoverySinkCompleted{});
  EXPECT_TRUE(wizard.deliver_next(std::chrono::milliseconds(100)));
  EXPECT_EQ(*wizard.saves, 1);
}

}  // namespace
}  // namespace verdrift::app::discovery_screen
