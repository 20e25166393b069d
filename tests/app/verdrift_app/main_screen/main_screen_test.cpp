#include "app/verdrift_app/main_screen/main_screen.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "services/commit_diff/diff_log.hpp"
#include "support/log_capture.hpp"
#include "support/screen_fixture.hpp"

namespace verdrift::app::main_screen {
namespace {

using services::commit_diff::CommitDiffError;
using verdrift::testing::diff_with_items;
using verdrift::testing::ScreenFixture;

std::vector<std::string> row_names(const MainScreen& screen) {
  std::vector<std::string> names;
  for (std::size_t row = 0; row < screen.filtered_services().size(); ++row) {
    names.push_back(screen.filtered_service(row).name);
  }
  return names;
}

void type(MainScreen& screen, std::u32string_view text) {
  for (char32_t c : text) screen.manage_event(Action::Char(c));
}

void show_diff(MainScreen& screen, std::size_t items) {
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{diff_with_items(items)});
}

void show_error(MainScreen& screen) {
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{tl::unexpected(
      CommitDiffError::gitlab(client::gitlab::GitlabClientError::AccessTokenNotPresent))});
}

TEST(MainScreen, StartsWithTheSortedListAndNothingShown) {
  ScreenFixture f;
  MainScreen screen = f.screen({"Beta", "alpha", "Gamma"});
  EXPECT_EQ(row_names(screen), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
  EXPECT_FALSE(screen.first_time_setup());
  EXPECT_FALSE(screen.commit_diff().has_value());
  // The 23 entries of the main window come first; the release keys follow them.
  const auto& help = screen.help_popup().lines();
  ASSERT_EQ(help.size(), 36U);
  EXPECT_NE(help[22].plain().find("close search"), std::string::npos);
  EXPECT_EQ(help[23].plain(), "");
  EXPECT_NE(help[24].plain().find("Releases"), std::string::npos);
  EXPECT_TRUE(f.screen({}).first_time_setup());
}

TEST(MainScreen, ListNavigationWrapsBothWays) {
  ScreenFixture f;
  MainScreen screen = f.screen({"a", "b", "c"});
  screen.manage_event(Action::Up);
  EXPECT_EQ(screen.selected_service(), 2U);
  screen.manage_event(Action::Down);
  EXPECT_EQ(screen.selected_service(), 0U);
  screen.manage_event(Action::Down);
  EXPECT_EQ(screen.selected_service(), 1U);
}

TEST(MainScreen, DiffPanelFocusAndNavigation) {
  ScreenFixture f;
  MainScreen screen = f.screen({"a", "b"});
  screen.manage_event(Action::Right);  // nothing retrieved yet
  EXPECT_FALSE(screen.diff_panel_focused());

  show_diff(screen, 0);
  screen.manage_event(Action::Right);  // nothing to show
  EXPECT_FALSE(screen.diff_panel_focused());

  show_diff(screen, 3);
  screen.manage_event(Action::Right);
  ASSERT_TRUE(screen.diff_panel_focused());
  screen.manage_event(Action::Up);
  EXPECT_EQ(screen.selected_commit(), 2U);
  screen.manage_event(Action::Down);
  EXPECT_EQ(screen.selected_commit(), 0U);
  EXPECT_EQ(screen.selected_service(), 0U) << "the list keeps its row";

  screen.manage_event(Action::Enter);  // diff panel focused: nothing starts
  EXPECT_FALSE(screen.loading());
  screen.manage_event(Action::Left);
  EXPECT_FALSE(screen.diff_panel_focused());
}

TEST(MainScreen, EnterStartsOneRetrievalAndIgnoresKeysUntilItsAnswer) {
  ScreenFixture f;
  MainScreen screen = f.screen({"a", "b"});
  show_diff(screen, 3);
  screen.manage_event(Action::Right);
  screen.manage_event(Action::Down);
  screen.manage_event(Action::Left);
  screen.manage_event(Action::Enter);
  ASSERT_TRUE(screen.loading());
  EXPECT_EQ(screen.selected_commit(), 0U);
  for (const Action& action : {Action::Enter, Action::Char('h'), Action::Char('d'), Action::Down}) {
    screen.manage_event(action);
  }
  EXPECT_FALSE(screen.help_popup().visible());
  EXPECT_FALSE(screen.discovery_active());
  EXPECT_EQ(screen.selected_service(), 0U);

  // The task reports exactly once, with the failure to reach the version endpoints.
  auto event = f.queue->next_for(std::chrono::seconds(10));
  ASSERT_TRUE(event.has_value());
  auto* result = std::get_if<AsyncTaskResult>(&*event);
  ASSERT_NE(result, nullptr);
  auto* retrieved = std::get_if<CommitDiffResultRetrieved>(result);
  ASSERT_NE(retrieved, nullptr);
  screen.commit_diff_result_retrieved(std::move(*retrieved));
  EXPECT_FALSE(screen.loading());
  EXPECT_FALSE(screen.commit_diff().has_value());
  ASSERT_TRUE(screen.commit_diff_error().has_value());
  EXPECT_EQ(services::commit_diff::commit_diff_error_message(*screen.commit_diff_error()),
            "Error when calling URL to get service deployed hashes!");
  EXPECT_FALSE(f.queue->next_for(std::chrono::milliseconds(50)).has_value());
}

TEST(MainScreen, AFailureAfterASuccessDropsTheDifferenceAndTheNextKeyOnlyClosesIt) {
  ScreenFixture f;
  MainScreen screen = f.screen({"a"});
  show_diff(screen, 2);
  show_error(screen);
  EXPECT_FALSE(screen.commit_diff().has_value());
  screen.manage_event(Action::Char('d'));
  EXPECT_FALSE(screen.commit_diff_error().has_value());
  EXPECT_FALSE(screen.discovery_active()) << "the key only closed the popup";
  screen.manage_event(Action::Char('d'));
  EXPECT_TRUE(screen.discovery_active());
}

TEST(MainScreen, LettersActOnlyInLowerCaseExceptTheHelpKey) {
  ScreenFixture f;
  MainScreen screen = f.screen({"a"});
  show_diff(screen, 1);
  for (char32_t upper : {U'D', U'C', U'F'}) screen.manage_event(Action::Char(upper));
  EXPECT_FALSE(screen.discovery_active());
  EXPECT_FALSE(screen.clipboard_copied());
  EXPECT_FALSE(screen.preferences().is_favorite("a"));
  screen.manage_event(Action::Char('H'));
  EXPECT_TRUE(screen.help_popup().visible());
  screen.manage_event(Action::Char('h'));
  EXPECT_FALSE(screen.help_popup().visible());
  screen.manage_event(Action::Char('h'));
  screen.manage_event(Action::Esc);
  EXPECT_FALSE(screen.help_popup().visible());
}

TEST(MainScreen, SearchFiltersWhileTypingAndClampsWhenClosed) {
  ScreenFixture f;
  MainScreen screen = f.screen({"payments", "Pay-Out", "billing", "shop", "search", "zeta"});
  for (int i = 0; i < 4; ++i) screen.manage_event(Action::Down);
  ASSERT_EQ(screen.selected_service(), 4U);
  screen.manage_event(Action::Char('\\'));
  ASSERT_TRUE(screen.search_mode());
  type(screen, U"PAY");
  EXPECT_EQ(row_names(screen), (std::vector<std::string>{"Pay-Out", "payments"}));
  EXPECT_EQ(screen.selected_service(), 4U) << "not adjusted while typing";
  screen.manage_event(Action::Char('h'));  // opens the help instead of being typed
  EXPECT_TRUE(screen.help_popup().visible());
  screen.manage_event(Action::Esc);
  EXPECT_TRUE(screen.search_mode());
  EXPECT_EQ(screen.search_query(), "PAY");
  screen.manage_event(Action::Enter);
  EXPECT_FALSE(screen.search_mode());
  EXPECT_EQ(screen.selected_service(), 1U);

  // The query stays when the box closes and reopens; Backspace removes a whole character.
  screen.manage_event(Action::Char('\\'));
  type(screen, U"é");
  EXPECT_EQ(screen.search_query(), "PAYé");
  EXPECT_TRUE(row_names(screen).empty());
  screen.manage_event(Action::Backspace);
  EXPECT_EQ(screen.search_query(), "PAY");
  EXPECT_EQ(row_names(screen).size(), 2U);
  screen.manage_event(Action::Tab);  // any other action changes nothing
  EXPECT_EQ(screen.search_query(), "PAY");
}

TEST(MainScreen, AnEmptySearchResultDisablesTheListKeys) {
  ScreenFixture f;
  MainScreen screen = f.screen({"a", "b"});
  screen.manage_event(Action::Char('\\'));
  type(screen, U"zz");
  screen.manage_event(Action::Char('\\'));
  ASSERT_TRUE(screen.filtered_services().empty());
  EXPECT_EQ(screen.selected_service(), 0U);
  for (const Action& action : {Action::Up, Action::Down, Action::Enter, Action::Char('f')}) {
    screen.manage_event(action);
  }
  EXPECT_EQ(screen.selected_service(), 0U);
  EXPECT_FALSE(screen.loading());
  EXPECT_FALSE(f.preferences().is_favorite("a"));
}

TEST(MainScreen, FavoriteTogglesResortAndSaveWhileTheHighlightKeepsItsRow) {
  ScreenFixture f;
  MainScreen screen = f.screen({"Beta", "alpha", "Gamma"});
  screen.manage_event(Action::Down);
  screen.manage_event(Action::Down);  // Gamma
  screen.manage_event(Action::Char('f'));
  EXPECT_EQ(row_names(screen), (std::vector<std::string>{"Gamma", "alpha", "Beta"}));
  EXPECT_EQ(screen.selected_service(), 2U);
  EXPECT_TRUE(f.preferences().is_favorite("Gamma")) << "written to the file";
  screen.manage_event(Action::Up);
  screen.manage_event(Action::Up);
  screen.manage_event(Action::Char('f'));
  EXPECT_EQ(row_names(screen), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
  EXPECT_FALSE(f.preferences().is_favorite("Gamma"));
}

TEST(MainScreen, NoticeLayersTakeOneKeyEachInTheirOrder) {
  ScreenFixture f;
  MainScreen screen = f.screen({});
  // The first-time popup: H opens the help over it, any other key opens the wizard.
  screen.manage_event(Action::Char('H'));
  EXPECT_TRUE(screen.help_popup().visible());
  screen.manage_event(Action::Char('H'));
  EXPECT_FALSE(screen.discovery_active());
  screen.manage_event(Action::Down);
  EXPECT_TRUE(screen.discovery_active());
  screen.manage_event(Action::Esc);  // first-time setup: the wizard stays
  EXPECT_TRUE(screen.discovery_active());
}

TEST(MainScreen, EscClosesTheWizardOnlyOnceServicesExist) {
  ScreenFixture f;
  MainScreen screen = f.screen({"a"});
  screen.manage_event(Action::Char('d'));
  ASSERT_TRUE(screen.discovery_active());
  screen.manage_event(Action::Esc);
  EXPECT_FALSE(screen.discovery_active());
  screen.manage_event(Action::Esc);  // on the main window Esc is the application's
  EXPECT_FALSE(screen.discovery_active());
}

TEST(MainScreen, CopyPutsTheExactLogOnTheClipboard) {
  ScreenFixture f;
  MainScreen screen = f.screen({"a"});
  screen.manage_event(Action::Char('c'));  // nothing retrieved: nothing happens
  EXPECT_FALSE(screen.clipboard_copied());
  EXPECT_FALSE(f.clipboard->copied.has_value());

  show_diff(screen, 2);
  screen.manage_event(Action::Char('c'));
  EXPECT_TRUE(screen.clipboard_copied());
  EXPECT_EQ(f.clipboard->copied, services::commit_diff::build_commit_diff_log(diff_with_items(2)));
  screen.manage_event(Action::Char('d'));  // only closes the notice
  EXPECT_FALSE(screen.clipboard_copied());
  EXPECT_FALSE(screen.discovery_active());
}

TEST(MainScreen, CopiedLogShowsWhatHostTextWouldHideOrDo) {
  ScreenFixture f;
  MainScreen screen = f.screen({"a"});
  services::commit_diff::CommitDiff diff = diff_with_items(1);
  diff.items[0].author_name = "\u200Dbot";
  diff.items[0].title = "Fix\x1b[201~\trm \u202Eexe\nsecond line";
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{diff});
  screen.manage_event(Action::Char('c'));
  ASSERT_TRUE(f.clipboard->copied.has_value());
  EXPECT_NE(f.clipboard->copied->find("[\uFFFDbot] - Fix\u241B[201~\trm \uFFFDexe\nsecond line ("),
            std::string::npos)
      << *f.clipboard->copied;
  EXPECT_EQ(f.clipboard->copied->find('\x1b'), std::string::npos);
}

TEST(MainScreen, AFailedCopyIsLoggedAndShown) {
  ScreenFixture f;
  MainScreen screen = f.screen({"a"});
  show_diff(screen, 1);
  f.clipboard->fail = true;
  verdrift::testing::LogCapture log;
  screen.manage_event(Action::Char('c'));
  EXPECT_TRUE(screen.clipboard_error());
  EXPECT_FALSE(screen.clipboard_copied());
  const auto errors = log.at_level(spdlog::level::err);
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].message, "Could not copy diff log into clipboard: the clipboard is locked");
  EXPECT_TRUE(screen.commit_diff().has_value());
  screen.manage_event(Action::Down);
  EXPECT_FALSE(screen.clipboard_error());
}

std::string config_of(const std::vector<std::string>& names) {
  std::string text = "services:\n";
  for (const auto& name : names) {
    text += "  - name: " + name +
            "\n    qa_url: http://127.0.0.1:9/qa\n    prod_url: http://127.0.0.1:9/prod\n"
            "    repository:\n      type: gitlab\n      repository_url: http://127.0.0.1:9\n"
            "      project_id: 1\n";
  }
  return text;
}

bool reset_was_posted(EventQueue& queue) {
  auto event = queue.next_for(std::chrono::milliseconds(0));
  if (!event) return false;
  auto* result = std::get_if<AsyncTaskResult>(&*event);
  return result != nullptr && std::holds_alternative<ResetDiscoveryScreen>(*result);
}

TEST(MainScreen, RefreshAfterTheWizardReadsTheFileAgainAndKeepsTheSearchApplied) {
  ScreenFixture f;
  verdrift::testing::ScopedEnv home("HOME", f.home.path().c_str());
  const auto config = f.home.path() / ".verdrift" / "verdrift.yaml";
  std::filesystem::create_directories(config.parent_path());
  MainScreen screen = f.screen({"old-billing"});
  screen.manage_event(Action::Char('\\'));
  type(screen, U"bill");
  screen.manage_event(Action::Enter);
  screen.manage_event(Action::Char('d'));

  verdrift::testing::write_text(config, config_of({"shop", "billing-eu", "Billing"}));
  screen.return_to_verdrift_main_and_refresh();
  EXPECT_FALSE(screen.discovery_active());
  EXPECT_EQ(screen.services().size(), 3U);
  // The box still shows "bill", so the list the user sees is the filtered one.
  EXPECT_EQ(row_names(screen), (std::vector<std::string>{"Billing", "billing-eu"}));
  EXPECT_TRUE(reset_was_posted(*f.queue));

  verdrift::testing::write_text(config, "services:\n  - name: [unclosed\n");
  screen.return_to_verdrift_main_and_refresh();
  EXPECT_TRUE(screen.refresh_error());
  EXPECT_EQ(screen.services().size(), 3U) << "the old list stays";
  EXPECT_TRUE(reset_was_posted(*f.queue));
  screen.manage_event(Action::Down);
  EXPECT_FALSE(screen.refresh_error());

  std::filesystem::remove(config);
  screen.return_to_verdrift_main_and_refresh();
  EXPECT_TRUE(screen.services().empty());
  EXPECT_TRUE(screen.first_time_setup());
  EXPECT_EQ(screen.selected_service(), 0U);
  EXPECT_TRUE(reset_was_posted(*f.queue));
}

}  // namespace
}  // namespace verdrift::app::main_screen
