/*
 * Checks how the wizard moves its focus, edits the base URL and shares its keys between text
 * fields, the dropdown and the help popup. Tests put a fresh wizard into a step, press keys
 * through the fixture and read the screen's getters. Keys go to the element with the focus, so a
 * sequence depends on the stops before it: the first step runs from the repository dropdown over
 * the URL field to the Start button and round again. With the help open or a task running, keys
 * that would otherwise move the focus are held back.
 */
#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/verdrift_app/discovery_screen/wizard_fixture.hpp"

namespace verdrift::app::discovery_screen {
namespace {

using client::gitlab::GitlabClientError;
using testing::Wizard;
namespace discovery = services::discovery_service;

TEST(DiscoveryScreenFocus, TabAndBackTabWrapAroundInEveryStep) {
  struct Case {
    const char* step;
    // Captureless lambdas convert to these plain function pointers; casting the focus to int lets
    // four enum types share one table.
    void (*reach)(Wizard&);
    int (*focus)(const DiscoveryScreen&);
    std::vector<int> tab_order;
  };
  const std::vector<Case> cases = {
      {"config",
       [](Wizard&) {},
       [](const DiscoveryScreen& s) { return static_cast<int>(s.config_focus()); },
       {0, 1, 2}},
      {"groups",
       [](Wizard& w) {
         w.load_groups({{"a", 1}});
       },
       [](const DiscoveryScreen& s) { return static_cast<int>(s.groups_focus()); },
       {0, 1, 2}},
      {"services",
       [](Wizard& w) {
         w.load_groups({{"a", 1}});
         w.load_services({"x"});
       },
       [](const DiscoveryScreen& s) { return static_cast<int>(s.services_focus()); },
       {0, 1, 2}},
      {"save",
       [](Wizard& w) { w.reach_save_step(); },
       [](const DiscoveryScreen& s) { return static_cast<int>(s.save_focus()); },
       {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    Wizard wizard;
    c.reach(wizard);
    const std::size_t n = c.tab_order.size();
    // One press more than there are stops, so the wrap is seen. With three stops the checks read
    // 0, 1, 2, 0, and the last Tab leaves the focus on stop 1.
    for (std::size_t i = 0; i <= n; ++i) {
      EXPECT_EQ(c.focus(wizard.screen), c.tab_order[i % n]) << c.step << " tab " << i;
      wizard.press({Action::Tab});
    }
    // Starts at stop 1, where the Tab loop ended, and counts down: for n = 3 the formula gives 7,
    // 6, 5, 4 modulo 3, which is 1, 0, 2, 1.
    for (std::size_t i = 0; i <= n; ++i) {
      EXPECT_EQ(c.focus(wizard.screen), c.tab_order[(2 * n - i + 1) % n])
          << c.step << " back tab " << i;
      wizard.press({Action::BackTab});
    }
  }
}

TEST(DiscoveryScreenFocus, TextCursorsFollowTheFocus) {
  Wizard wizard;
  EXPECT_FALSE(wizard.screen.repository_base_url().cursor_visible());
  wizard.press({Action::Tab});
  EXPECT_TRUE(wizard.screen.repository_base_url().cursor_visible());
  wizard.press({Action::Tab});
  EXPECT_FALSE(wizard.screen.repository_base_url().cursor_visible());
  wizard.press({Action::BackTab});
  EXPECT_TRUE(wizard.screen.repository_base_url().cursor_visible());

  Wizard saving;
  saving.reach_save_step();
  // Reads both fields at call time, so one comparison shows that the cursor left one field as it
  // entered the other.
  const auto cursors = [&] {
    return std::pair(saving.screen.qa_url_template().cursor_visible(),
                     saving.screen.prod_url_template().cursor_visible());
  };
  EXPECT_EQ(cursors(), std::pair(true, false));
  saving.press({Action::Tab});
  EXPECT_EQ(cursors(), std::pair(false, true));
  saving.press({Action::Tab});
  EXPECT_EQ(cursors(), std::pair(false, false));
  // Back from the third stop to PROD, then to QA.
  saving.press({Action::BackTab, Action::BackTab});
  EXPECT_EQ(cursors(), std::pair(true, false));
}

TEST(DiscoveryScreenConfig, PrefillSwapsOnlyAnUntouchedDefault) {
  struct Case {
    const char* what;
    std::vector<Action> edit;  // applied with the focus on the URL field
    std::vector<Action> dropdown;
    std::string expected;
  };
  // The dropdown starts on GitLab: Enter opens it, Down moves to GitHub, Enter confirms. It opens
  // on the chosen host, which is why the way back needs Up. Forty Backspaces are more than the
  // default's 18 characters, and the surplus does nothing.
  const std::vector<Case> cases = {
      {"GitLab default becomes GitHub's",
       {},
       {Action::Enter, Action::Down, Action::Enter},
       std::string(kGithubDefaultBaseUrl)},
      {"and back again",
       {},
       {Action::Enter, Action::Down, Action::Enter, Action::Enter, Action::Up, Action::Enter},
       std::string(kGitlabDefaultBaseUrl)},
      {"an edited URL stays",
       {Action::Char('x')},
       {Action::Enter, Action::Down, Action::Enter},
       std::string(kGitlabDefaultBaseUrl) + "x"},
      {"a default with a trailing space is not a default",
       {Action::Char(' ')},
       {Action::Enter, Action::Down, Action::Enter},
       std::string(kGitlabDefaultBaseUrl) + " "},
      {"an empty URL stays empty",
       std::vector<Action>(40, Action::Backspace),
       {Action::Enter, Action::Down, Action::Enter},
       ""},
      {"an unmoved confirm keeps the host and its default",
       {},
       {Action::Enter, Action::Enter},
       std::string(kGitlabDefaultBaseUrl)},
  };
  for (const auto& c : cases) {
    Wizard wizard;
    wizard.press({Action::Tab});
    for (const auto& a : c.edit) wizard.press({a});
    // Returns to the dropdown; without it the keys below would act on the URL field.
    wizard.press({Action::BackTab});
    for (const auto& a : c.dropdown) wizard.press({a});
    EXPECT_EQ(wizard.screen.repository_base_url().get_value(), c.expected) << c.what;
  }
}

// What counts is the text itself, not how it got there: GitHub's default typed by hand still
// passes for an untouched default and gives way to GitLab's.
TEST(DiscoveryScreenConfig, ConfirmWithoutMovingRewritesTheOtherHostsDefault) {
  Wizard wizard;
  wizard.press({Action::Tab});
  wizard.clear_field();
  wizard.type(kGithubDefaultBaseUrl);
  wizard.press({Action::BackTab, Action::Enter, Action::Enter});
  EXPECT_EQ(wizard.screen.repository_base_url().get_value(), kGitlabDefaultBaseUrl);
}

TEST(DiscoveryScreenConfig, LeavingAnOpenDropdownKeepsTheChoice) {
  Wizard wizard;
  // Tab closes the list and drops the unconfirmed move to GitHub.
  wizard.press({Action::Enter, Action::Down, Action::Tab});
  EXPECT_FALSE(wizard.screen.repository_select().open);
  EXPECT_EQ(wizard.screen.repository_select().selected_option(), Repository::Gitlab);
  // BackTab does the same from the other side and wraps from the dropdown to Start.
  wizard.press({Action::BackTab, Action::Enter, Action::Down, Action::BackTab});
  EXPECT_EQ(wizard.screen.config_focus(), ConfigStepFocus::StartButton);
  EXPECT_EQ(wizard.screen.repository_select().selected_option(), Repository::Gitlab);
}

TEST(DiscoveryScreenKeys, LetterHOpensHelpUnlessATextFieldHasTheFocus) {
  struct Case {
    const char* where;
    void (*reach)(Wizard&);
    bool opens_help;
  };
  // Start and Save are reached with one BackTab, since their step opens on its first stop and the
  // ring wraps.
  const std::vector<Case> cases = {
      {"dropdown", [](Wizard&) {}, true},
      {"base URL field", [](Wizard& w) { w.press({Action::Tab}); }, false},
      {"start button", [](Wizard& w) { w.press({Action::BackTab}); }, true},
      {"group list",
       [](Wizard& w) {
         w.load_groups({{"a", 1}});
       },
       true},
      {"QA template", [](Wizard& w) { w.reach_save_step(); }, false},
      {"PROD template",
       [](Wizard& w) {
         w.reach_save_step();
         w.press({Action::Tab});
       },
       false},
      {"save as",
       [](Wizard& w) {
         w.reach_save_step();
         w.press({Action::Tab, Action::Tab});
       },
       true},
      {"save button",
       [](Wizard& w) {
         w.reach_save_step();
         w.press({Action::BackTab});
       },
       true},
  };
  for (const auto& c : cases) {
    for (const char32_t letter : {U'H', U'h'}) {
      Wizard wizard;
      c.reach(wizard);
      wizard.press({Action::Char(letter)});
      EXPECT_EQ(wizard.screen.help_popup_visible(), c.opens_help) << c.where;
      // The same letter closes the popup again.
      if (c.opens_help) {
        wizard.press({Action::Char(letter)});
        EXPECT_FALSE(wizard.screen.help_popup_visible()) << c.where;
      }
    }
  }
  Wizard typing;
  typing.press({Action::Tab});
  typing.press({Action::Char('h')});
  EXPECT_EQ(typing.screen.repository_base_url().get_value(),
            std::string(kGitlabDefaultBaseUrl) + "h");
}

TEST(DiscoveryScreenKeys, HelpPopupTakesEveryKeyAndScrollsWithinItsLines) {
  Wizard wizard;
  // Tab and Enter are swallowed by the popup, and the two Downs scroll it instead of opening or
  // moving anything beneath.
  wizard.press({Action::Char('H'), Action::Tab, Action::Enter, Action::Down, Action::Down});
  EXPECT_EQ(wizard.screen.config_focus(), ConfigStepFocus::RepositorySelect);
  EXPECT_FALSE(wizard.screen.repository_select().open);
  EXPECT_EQ(wizard.screen.help_popup().scroll_offset(), 2U);
  EXPECT_EQ(wizard.screen.help_popup().lines().size(), 16U);
  wizard.press({Action::PageUp, Action::Up});
  EXPECT_EQ(wizard.screen.help_popup().scroll_offset(), 0U);
  wizard.press({Action::Esc});
  EXPECT_FALSE(wizard.screen.help_popup_visible());
  wizard.press({Action::Char('h')});
  EXPECT_EQ(wizard.screen.help_popup().scroll_offset(), 0U) << "reopens at the top";
}

TEST(DiscoveryScreenConfig, StartNeedsMoreThanWhiteSpaceAndSendsTheUrlAsTyped) {
  Wizard wizard;
  wizard.press({Action::Tab});
  wizard.clear_field();
  wizard.type("   ");
  wizard.press({Action::Tab, Action::Enter});
  EXPECT_FALSE(wizard.screen.config_is_complete());
  EXPECT_FALSE(wizard.screen.busy());

  // Backspace takes one of the three spaces, leaving two; with "a " added the URL is "  a ", and
  // the last check finds it untrimmed.
  wizard.press({Action::BackTab, Action::Backspace});
  wizard.type("a ");
  wizard.press({Action::Tab, Action::Enter});
  EXPECT_TRUE(wizard.screen.busy());
  // Keys wait while the groups load; H still opens the help.
  wizard.press({Action::Tab, Action::BackTab, Action::Enter});
  EXPECT_EQ(wizard.screen.config_focus(), ConfigStepFocus::StartButton);
  // The task ends in a token error, which leaves the wizard on the first step with the URL kept.
  ASSERT_TRUE(wizard.deliver_next());
  EXPECT_FALSE(wizard.screen.busy());
  EXPECT_EQ(wizard.screen.step(), DiscoveryStep::Config);
  EXPECT_EQ(wizard.screen.groups_error(),
            discovery::DiscoveryError::gitlab(GitlabClientError::AccessTokenNotPresent));
  EXPECT_EQ(wizard.screen.repository_base_url().get_value(), "  a ");
}

}  // namespace
}  // namespace verdrift::app::discovery_screen
