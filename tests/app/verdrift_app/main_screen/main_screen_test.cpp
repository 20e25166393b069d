/*
 * Drives a whole VerdriftApp with key actions and checks what the main screen, its notices, the
 * clipboard and the preferences file hold afterwards. Most tests build the app from a
 * ScreenFixture, then either hand the screen a finished result through show_diff or show_error, or
 * let a real task run. A task's result takes effect when the test calls deliver or
 * deliver_copy_notice, so anything it changes is checked after that call. A shown notice takes the
 * next key for itself, which is why several tests send a key just to close one.
 */
#include "app/verdrift_app/main_screen/main_screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "services/commit_diff/diff_log.hpp"
#include "support/log_capture.hpp"
#include "support/screen_fixture.hpp"

namespace verdrift::app::main_screen {
namespace {

using services::commit_diff::CommitDiffError;
using verdrift::testing::diff_with_items;
using verdrift::testing::ScreenFixture;

// Asks for the service behind each visible row, so the names come in display order, with sorting,
// favorites and the search filter applied.
std::vector<std::string> row_names(const MainScreen& screen) {
  std::vector<std::string> names;
  for (std::size_t row = 0; row < screen.filtered_services().size(); ++row) {
    names.push_back(screen.filtered_service(row).name);
  }
  return names;
}

// Sends one Char action per code point, so U"é" is a single key press although it takes two bytes
// in the UTF-8 query.
void type(VerdriftApp& app, std::u32string_view text) {
  for (char32_t c : text) app.manage_event(Action::Char(c));
}

bool in_wizard(const VerdriftApp& app) { return app.mode() == Mode::Wizard; }

// Loads the preferences file afresh, so the answer is what was saved to disk and not what the app
// holds in memory.
bool stored_favorite(const ScreenFixture& f, std::string_view name) {
  return Preferences::load(f.home.path() / "preferences.json").is_favorite(name);
}

// Hands the screen a finished difference without starting a task, so no deliver is needed. With 0
// items the result is a success that has no commits to show.
void show_diff(MainScreen& screen, std::size_t items) {
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{diff_with_items(items)});
}

// Takes the same path as show_diff with a failure in place of the difference; which failure it is
// does not matter to the test that uses it.
void show_error(MainScreen& screen) {
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{tl::unexpected(
      CommitDiffError::gitlab(client::gitlab::GitlabClientError::AccessTokenNotPresent))});
}

TEST(MainScreen, StartsWithTheSortedListAndNothingShown) {
  ScreenFixture f;
  VerdriftApp app = f.app({"Beta", "alpha", "Gamma"});
  MainScreen& screen = app.main_screen();
  // Sorting ignores case: in plain byte order "Beta" would come before "alpha", because capitals
  // sort first.
  EXPECT_EQ(row_names(screen), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
  EXPECT_FALSE(screen.first_time_setup());
  EXPECT_FALSE(screen.commit_diff().has_value());
  // The main window's entries come first; the release keys follow them.
  const auto& help = app.help_popup().lines();
  // The exact count guards the fixed indexes below: a help entry added or removed shifts them, so
  // count and indexes must be changed together.
  ASSERT_EQ(help.size(), 42U);
  EXPECT_NE(help[22].plain().find("details of the highlighted commit"), std::string::npos);
  EXPECT_NE(help[27].plain().find("close search"), std::string::npos);
  EXPECT_EQ(help[28].plain(), "");
  EXPECT_NE(help[29].plain().find("Releases"), std::string::npos);
  // A second app on the same fixture, this time without services: an empty list is what turns on
  // the first-time setup.
  EXPECT_TRUE(f.app({}).main_screen().first_time_setup());
}

// r works on the shown service, not the highlighted one. The test shows "a", moves the highlight
// to "b" and expects r to ask for "a" again.
TEST(MainScreen, RAsksAgainForTheShownServiceAndEveryAnswerIsMarked) {
  ScreenFixture f;
  VerdriftApp app = f.app({"a", "b"});
  MainScreen& screen = app.main_screen();
  app.manage_event(Action::Char(U'r'));
  EXPECT_FALSE(screen.loading()) << "nothing shown yet: nothing to ask again for";
  EXPECT_FALSE(app.shows_age());

  app.manage_event(Action::Enter);
  ASSERT_EQ(f.deliver(std::chrono::seconds(10)), 1U);  // port 9: the retrieval fails
  ASSERT_TRUE(app.notices().diff_error.shown());
  // A failed retrieval leaves a mark too. Its time comes from the fixture's clock, which stands
  // still until the test moves it.
  const AnswerMark* mark = screen.marks().find("a");
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->failed);
  EXPECT_EQ(mark->retrieved_at, *f.now);
  app.manage_event(Action::Char(U'x'));  // closes the error
  app.manage_event(Action::Down);        // the highlight moves on; r keeps to the shown one

  *f.now += std::chrono::minutes(5);
  app.manage_event(Action::Char(U'R'));
  // Capital R acts like r. The error had to be closed first, since it would have taken the key.
  ASSERT_TRUE(screen.loading());
  ASSERT_TRUE(screen.shown_service().has_value());
  EXPECT_EQ(screen.shown_service()->name, "a");
  ASSERT_EQ(f.deliver(std::chrono::seconds(10)), 1U);
  // The clock moved five minutes between the answers, so equality with the new time proves that
  // the second failure renewed the mark. "b" was highlighted but not asked for, so it has none.
  EXPECT_EQ(screen.marks().find("a")->retrieved_at, *f.now);
  EXPECT_EQ(screen.marks().find("b"), nullptr);

  // The overview's answers mark the list as well.
  screen.note_answer(verdrift::testing::gitlab_service("b"), diff_with_items(2, "b"));
  // note_answer sets the mark without a key or a task; pending is the number of items in the
  // difference, here 2.
  ASSERT_NE(screen.marks().find("b"), nullptr);
  EXPECT_EQ(screen.marks().find("b")->pending, 2U);
}

// shows_age follows what is on view: it needs an answer for the shown service and turns false
// while another screen covers the panel with the age.
TEST(MainScreen, AShownAgeKeepsTheLoopWaking) {
  ScreenFixture f;
  VerdriftApp app = f.app({"billing"});
  MainScreen& screen = app.main_screen();
  // The null pointer means that the service is shown with no answer held for it.
  screen.show_service(verdrift::testing::gitlab_service("billing"), nullptr);
  EXPECT_FALSE(app.shows_age()) << "no answer held";
  // A named variable and not a temporary, because show_service below is given its address.
  const RetrievalResult answer = diff_with_items(1);
  screen.note_answer(verdrift::testing::gitlab_service("billing"), answer);
  screen.show_service(verdrift::testing::gitlab_service("billing"), &answer);
  EXPECT_TRUE(app.shows_age());
  app.manage_event(Action::Char(U'd'));
  EXPECT_FALSE(app.shows_age()) << "the wizard covers the status panel";
  app.manage_event(Action::Esc);

  app.manage_event(Action::Char(U'a'));
  EXPECT_FALSE(app.shows_age()) << "the overview has no answer yet";
  // Opening the overview asks for its services by itself. There is one service, so one event
  // arrives, and its failure counts as an answer with an age.
  ASSERT_EQ(f.deliver(std::chrono::seconds(10)), 1U);  // port 9: the row fails at once
  EXPECT_TRUE(app.shows_age()) << "the overview's State column shows the answer's age";
}

// With three rows, Up from row 0 lands on 2 and Down from row 2 lands on 0.
TEST(MainScreen, ListNavigationWrapsBothWays) {
  ScreenFixture f;
  VerdriftApp app = f.app({"a", "b", "c"});
  MainScreen& screen = app.main_screen();
  app.manage_event(Action::Up);
  EXPECT_EQ(screen.selected_service(), 2U);
  app.manage_event(Action::Down);
  EXPECT_EQ(screen.selected_service(), 0U);
  app.manage_event(Action::Down);
  EXPECT_EQ(screen.selected_service(), 1U);
}

// Focus can move to the difference panel once there is at least one commit to highlight; without a
// result, or with an empty one, Right does nothing.
TEST(MainScreen, DiffPanelFocusAndNavigation) {
  ScreenFixture f;
  VerdriftApp app = f.app({"a", "b"});
  MainScreen& screen = app.main_screen();
  app.manage_event(Action::Right);  // nothing retrieved yet
  EXPECT_FALSE(screen.diff_panel_focused());

  show_diff(screen, 0);
  app.manage_event(Action::Right);  // nothing to show
  EXPECT_FALSE(screen.diff_panel_focused());

  show_diff(screen, 3);
  app.manage_event(Action::Right);
  ASSERT_TRUE(screen.diff_panel_focused());
  // The commits wrap as the services do: with three of them, Up from 0 gives 2 and Down gives 0
  // again.
  app.manage_event(Action::Up);
  EXPECT_EQ(screen.selected_commit(), 2U);
  app.manage_event(Action::Down);
  EXPECT_EQ(screen.selected_commit(), 0U);
  EXPECT_EQ(screen.selected_service(), 0U) << "the list keeps its row";

  app.manage_event(Action::Enter);  // diff panel focused: the commit's details, no retrieval
  EXPECT_FALSE(screen.loading());
  EXPECT_TRUE(screen.commit_details().is_open());
  // The open popup takes this Esc. Had it reached the main window, the app would quit, which the
  // check on should_quit rules out.
  app.manage_event(Action::Esc);
  EXPECT_FALSE(screen.commit_details().is_open());
  EXPECT_FALSE(app.should_quit());
  app.manage_event(Action::Left);
  EXPECT_FALSE(screen.diff_panel_focused());
}

TEST(MainScreen, EnterStartsOneRetrievalAndIgnoresKeysUntilItsAnswer) {
  ScreenFixture f;
  VerdriftApp app = f.app({"a", "b"});
  MainScreen& screen = app.main_screen();
  show_diff(screen, 3);
  // Moves the commit highlight to row 1 and the focus back to the list. Enter then starts a
  // retrieval, and the highlight's return to 0 below can only come from that.
  app.manage_event(Action::Right);
  app.manage_event(Action::Down);
  app.manage_event(Action::Left);
  app.manage_event(Action::Enter);
  ASSERT_TRUE(screen.loading());
  EXPECT_EQ(screen.selected_commit(), 0U);
  // While loading, none of these may get through: Enter would start a second retrieval, h open the
  // help, d open the wizard and Down move the row.
  for (const Action& action : {Action::Enter, Action::Char('h'), Action::Char('d'), Action::Down}) {
    app.manage_event(action);
  }
  EXPECT_FALSE(app.help_popup().visible());
  EXPECT_FALSE(in_wizard(app));
  EXPECT_EQ(screen.selected_service(), 0U);

  // The task reports exactly once, with the failure to reach the version endpoints.
  ASSERT_EQ(f.deliver(std::chrono::seconds(10)), 1U);
  EXPECT_FALSE(screen.loading());
  // The three-commit difference shown before the retrieval does not survive its failure.
  EXPECT_FALSE(screen.commit_diff().has_value());
  ASSERT_TRUE(app.notices().diff_error.shown());
  EXPECT_EQ(app.notices().diff_error.box()->body()[0].plain(),
            " Error when calling URL to get service deployed hashes! ");
  // Nothing more arrives in a short further wait, so the second Enter queued no retrieval of its
  // own.
  EXPECT_EQ(f.deliver(std::chrono::milliseconds(50)), 0U);
}

TEST(MainScreen, AFailureAfterASuccessDropsTheDifferenceAndTheNextKeyOnlyClosesIt) {
  ScreenFixture f;
  VerdriftApp app = f.app({"a"});
  MainScreen& screen = app.main_screen();
  show_diff(screen, 2);
  show_error(screen);
  EXPECT_FALSE(screen.commit_diff().has_value());
  // d would open the wizard if it got past the error, so it shows that the popup consumed the key.
  // The same key sent again then does open it.
  app.manage_event(Action::Char('d'));
  EXPECT_FALSE(app.notices().diff_error.shown());
  EXPECT_FALSE(in_wizard(app)) << "the key only closed the popup";
  app.manage_event(Action::Char('d'));
  EXPECT_TRUE(in_wizard(app));
}

TEST(MainScreen, HintLettersActWithShiftAndTheUsualAliasesWork) {
  ScreenFixture f;
  VerdriftApp app = f.app({"a", "b", "c", "d"});
  MainScreen& screen = app.main_screen();
  show_diff(screen, 1);
  app.manage_event(Action::Char('C'));
  // The copy runs as a task, so its notice must be delivered before it can be checked. The x that
  // follows closes it and leaves F free to reach the list.
  ASSERT_TRUE(f.deliver_copy_notice(app));
  EXPECT_TRUE(app.notices().copied.shown());
  app.manage_event(Action::Char('x'));
  app.manage_event(Action::Char('F'));
  EXPECT_TRUE(stored_favorite(f, "a"));
  // Takes the favorite away again, so the list is back in its plain order for the row checks
  // below.
  app.manage_event(Action::Char('F'));
  for (const char32_t help : {U'H', U'h', U'?'}) {
    // The help must be closed again in each round, because it would otherwise take the next letter
    // itself.
    app.manage_event(Action::Char(help));
    EXPECT_TRUE(app.help_popup().visible()) << static_cast<char>(help);
    app.manage_event(Action::Esc);
  }
  // Lists: j/k step, g/G and Home/End jump.
  struct Case {
    Action key;
    std::size_t row;
  };
  // The cases build on one another, so their order matters. Over four rows, j goes 0 to 1, G jumps
  // to 3, j wraps to 0 and k wraps back to 3.
  for (const Case& c : std::vector<Case>{{Action::Char('j'), 1},
                                         {Action::Char('G'), 3},
                                         {Action::Char('j'), 0},
                                         {Action::Char('k'), 3},
                                         {Action::Home, 0},
                                         {Action::End, 3},
                                         {Action::Char('g'), 0}}) {
    app.manage_event(c.key);
    EXPECT_EQ(screen.selected_service(), c.row) << to_string(c.key);
  }
  app.manage_event(Action::Char('/'));
  EXPECT_TRUE(screen.search_mode());
  app.manage_event(Action::Char('/'));
  EXPECT_EQ(screen.search_query(), "/") << "the slash only opens the box";
  // Closing the box keeps the query "/", which no service name contains, so D and q are tried here
  // with an empty list.
  app.manage_event(Action::Esc);
  app.manage_event(Action::Char('D'));
  EXPECT_TRUE(in_wizard(app));
  app.manage_event(Action::Esc);
  EXPECT_FALSE(app.should_quit());
  app.manage_event(Action::Char('q'));
  EXPECT_TRUE(app.should_quit());
}

TEST(MainScreen, TheSearchBoxTypesEveryCharacterAndEscClosesIt) {
  ScreenFixture f;
  VerdriftApp app = f.app({"github-sync", "shipping", "billing"});
  MainScreen& screen = app.main_screen();
  app.manage_event(Action::Char('\\'));
  // Outside the box these characters open the help, quit or move the highlight; here all five must
  // end up in the query.
  type(app, U"h?qjG");
  EXPECT_EQ(screen.search_query(), "h?qjG");
  EXPECT_FALSE(app.help_popup().visible());
  EXPECT_FALSE(app.should_quit());
  app.manage_event(Action::Interrupt);  // a text field: Ctrl-C does nothing
  EXPECT_TRUE(screen.search_mode());
  EXPECT_FALSE(app.should_quit());
  // Five presses empty the five-character query. The h typed next matches anywhere in a name:
  // "github-sync" and "shipping" contain it, "billing" does not.
  for (int i = 0; i < 5; ++i) app.manage_event(Action::Backspace);
  type(app, U"h");
  EXPECT_EQ(row_names(screen), (std::vector<std::string>{"github-sync", "shipping"}));
  app.manage_event(Action::Esc);  // closes the box, as Enter does
  EXPECT_FALSE(screen.search_mode());
  EXPECT_FALSE(app.should_quit());
  EXPECT_EQ(screen.search_query(), "h");
  // With the box closed, Esc belongs to the main window again and quits, even though the query is
  // still applied.
  app.manage_event(Action::Esc);
  EXPECT_TRUE(app.should_quit());
}

TEST(MainScreen, CtrlCQuitsFromEverywhereButATextField) {
  ScreenFixture f;
  // Builds a new app for each key sequence, so no open popup or screen carries over from one check
  // to the next.
  const auto quits_after = [&f](const std::vector<Action>& keys) {
    VerdriftApp app = f.app({"a"});
    for (const Action& key : keys) app.manage_event(key);
    app.manage_event(Action::Interrupt);
    return app.should_quit();
  };
  EXPECT_TRUE(quits_after({}));
  EXPECT_TRUE(quits_after({Action::Char('h')})) << "over the help";
  EXPECT_TRUE(quits_after({Action::F1})) << "over About";
  EXPECT_TRUE(quits_after({Action::Char('a')})) << "in the overview";
  EXPECT_TRUE(quits_after({Action::Char('d')})) << "on the wizard's host choice";
  // Differs from the check above by one Tab, which moves the focus to the text field. What counts
  // is the focused field, not the screen it is on.
  EXPECT_FALSE(quits_after({Action::Char('d'), Action::Tab})) << "in the wizard's URL field";
  EXPECT_FALSE(quits_after({Action::Char('/')})) << "in the search box";
}

TEST(MainScreen, SearchFiltersWhileTypingAndClampsWhenClosed) {
  ScreenFixture f;
  VerdriftApp app = f.app({"payments", "Pay-Out", "billing", "shop", "search", "zeta"});
  MainScreen& screen = app.main_screen();
  // Sorted without regard to case the list is billing, Pay-Out, payments, search, shop, zeta, so
  // row 4 is "shop", which the search is about to hide.
  for (int i = 0; i < 4; ++i) app.manage_event(Action::Down);
  ASSERT_EQ(screen.selected_service(), 4U);
  app.manage_event(Action::Char('\\'));
  ASSERT_TRUE(screen.search_mode());
  type(app, U"PAY");
  EXPECT_EQ(row_names(screen), (std::vector<std::string>{"Pay-Out", "payments"}));
  // While the box is open the highlight may lie past the end of the filtered list: here it is row
  // 4 of a list with two rows.
  EXPECT_EQ(screen.selected_service(), 4U) << "not adjusted while typing";
  EXPECT_TRUE(screen.search_mode());
  EXPECT_EQ(screen.search_query(), "PAY");
  app.manage_event(Action::Enter);
  EXPECT_FALSE(screen.search_mode());
  // Closing the box brings the highlight back into range: row 4 becomes 1, the last of the two
  // rows.
  EXPECT_EQ(screen.selected_service(), 1U);

  // The query stays when the box closes and reopens; Backspace removes a whole character.
  app.manage_event(Action::Char('\\'));
  type(app, U"é");
  EXPECT_EQ(screen.search_query(), "PAYé");
  EXPECT_TRUE(row_names(screen).empty());
  // The é is two bytes in UTF-8. Removing just one of them would leave a broken query that no
  // longer equals "PAY".
  app.manage_event(Action::Backspace);
  EXPECT_EQ(screen.search_query(), "PAY");
  EXPECT_EQ(row_names(screen).size(), 2U);
  app.manage_event(Action::Tab);  // any other action changes nothing
  EXPECT_EQ(screen.search_query(), "PAY");
}

TEST(MainScreen, AnEmptySearchResultDisablesTheListKeys) {
  ScreenFixture f;
  VerdriftApp app = f.app({"a", "b"});
  MainScreen& screen = app.main_screen();
  app.manage_event(Action::Char('\\'));
  type(app, U"zz");
  app.manage_event(Action::Char('\\'));
  ASSERT_TRUE(screen.filtered_services().empty());
  // Row 0 is where the highlight rests when the list is empty; no service stands behind it.
  EXPECT_EQ(screen.selected_service(), 0U);
  // Up and Down wrap around the list, Enter retrieves and f marks the highlighted service, so all
  // four have to cope with there being no row.
  for (const Action& action : {Action::Up, Action::Down, Action::Enter, Action::Char('f')}) {
    app.manage_event(action);
  }
  EXPECT_EQ(screen.selected_service(), 0U);
  EXPECT_FALSE(screen.loading());
  EXPECT_FALSE(stored_favorite(f, "a"));
}

TEST(MainScreen, FavoriteTogglesResortAndSaveWhileTheHighlightKeepsItsRow) {
  ScreenFixture f;
  VerdriftApp app = f.app({"Beta", "alpha", "Gamma"});
  MainScreen& screen = app.main_screen();
  app.manage_event(Action::Down);
  app.manage_event(Action::Down);  // Gamma
  app.manage_event(Action::Char('f'));
  // The favorite moves to the top while the highlight stays on row 2, which now holds "Beta". The
  // highlight follows the row, not the service.
  EXPECT_EQ(row_names(screen), (std::vector<std::string>{"Gamma", "alpha", "Beta"}));
  EXPECT_EQ(screen.selected_service(), 2U);
  EXPECT_TRUE(stored_favorite(f, "Gamma")) << "written to the file";
  // Two steps up from row 2 reach row 0, where "Gamma" now is, so the next f removes the favorite
  // it was given above.
  app.manage_event(Action::Up);
  app.manage_event(Action::Up);
  app.manage_event(Action::Char('f'));
  EXPECT_EQ(row_names(screen), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
  EXPECT_FALSE(stored_favorite(f, "Gamma"));
}

TEST(MainScreen, ADamagedPreferencesFileIsKeptAsideAndTheUserToldOnce) {
  ScreenFixture f;
  // The comma after "alpha" makes this invalid JSON, although the favorite in it is still readable
  // to a person.
  const std::string damaged = "{\n  \"favorites\": {\n    \"set\": [\"alpha\",]\n  }\n}";
  // The file has to exist before the app is built, and the log capture has to be running by then,
  // because the damage is found and logged during construction.
  verdrift::testing::write_text(f.home.path() / "preferences.json", damaged);
  const verdrift::testing::LogCapture logs;
  VerdriftApp app = f.app({"alpha", "Beta"});
  ASSERT_TRUE(app.notices().file_notice.shown());
  const auto& body = app.notices().file_notice.box()->body();
  EXPECT_TRUE(std::any_of(body.begin(), body.end(), [](const tui::Line& line) {
    return line.plain().find("kept as preferences.json.damaged-") != std::string::npos;
  }));
  const auto records = logs.records();
  EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const auto& record) {
    return record.message.find("preferences.json.damaged-") != std::string::npos;
  })) << "the log says where the file went";
  EXPECT_FALSE(app.main_screen().preferences().is_favorite("alpha")) << "favorites start empty";

  app.manage_event(Action::Down);  // closes the notice only
  // Saving a favorite writes a new preferences.json. The check after it makes sure that this did
  // not overwrite the copy kept aside.
  app.manage_event(Action::Char('f'));
  EXPECT_TRUE(stored_favorite(f, "alpha"));
  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(f.home.path())) {
    if (entry.path().filename().string().starts_with("preferences.json.damaged-")) {
      kept.push_back(entry.path());
    }
  }
  // Exactly one copy: neither building the app nor saving afterwards may set a second one aside.
  ASSERT_EQ(kept.size(), 1U);
  EXPECT_EQ(verdrift::testing::read_text(kept[0]), damaged) << "the user's bytes, untouched";
  // A second app on the same home folder reads the file that was just written, so it has nothing
  // to report.
  EXPECT_FALSE(f.app({"alpha"}).notices().file_notice.shown()) << "told once: the file is new";
}

TEST(MainScreen, NoticeLayersTakeOneKeyEachInTheirOrder) {
  ScreenFixture f;
  VerdriftApp app = f.app({});
  // The first-time popup: H opens the help over it, any other key opens the wizard.
  app.manage_event(Action::Char('H'));
  EXPECT_TRUE(app.help_popup().visible());
  // The help lies over the first-time popup and takes this key, which closes it; that is why the
  // Down after it reaches the popup and opens the wizard.
  app.manage_event(Action::Char('H'));
  EXPECT_FALSE(in_wizard(app));
  app.manage_event(Action::Down);
  EXPECT_TRUE(in_wizard(app));
  app.manage_event(Action::Esc);  // first-time setup: there is no main window to go back to
  EXPECT_TRUE(app.should_quit());
}

TEST(MainScreen, EscClosesTheWizardOnlyOnceServicesExist) {
  ScreenFixture f;
  VerdriftApp app = f.app({"a"});
  app.manage_event(Action::Char('d'));
  ASSERT_TRUE(in_wizard(app));
  // With a service in the list there is a main window to return to, so Esc only closes the wizard.
  // In the first-time setup the same key quits.
  app.manage_event(Action::Esc);
  EXPECT_FALSE(in_wizard(app));
  EXPECT_FALSE(app.should_quit());
  app.manage_event(Action::Esc);  // on the main window Esc quits
  EXPECT_TRUE(app.should_quit());
}

TEST(MainScreen, CopyPutsTheExactLogOnTheClipboard) {
  ScreenFixture f;
  VerdriftApp app = f.app({"a"});
  MainScreen& screen = app.main_screen();
  app.manage_event(Action::Char('c'));  // nothing retrieved: nothing happens
  EXPECT_FALSE(app.notices().copied.shown());
  EXPECT_FALSE(f.clipboard->copied.has_value());

  show_diff(screen, 2);
  app.manage_event(Action::Char('c'));
  ASSERT_TRUE(f.deliver_copy_notice(app));
  EXPECT_TRUE(app.notices().copied.shown());
  // The expected text is built by the same log function from an equal difference, so this checks
  // what gets copied, not how the log is laid out.
  EXPECT_EQ(f.clipboard->copied, services::commit_diff::build_commit_diff_log(diff_with_items(2)));
  app.manage_event(Action::Char('d'));  // only closes the notice
  EXPECT_FALSE(app.notices().copied.shown());
  EXPECT_FALSE(in_wizard(app));
}

TEST(MainScreen, CopiedLogShowsWhatHostTextWouldHideOrDo) {
  ScreenFixture f;
  VerdriftApp app = f.app({"a"});
  MainScreen& screen = app.main_screen();
  services::commit_diff::CommitDiff diff = diff_with_items(1);
  // The name starts with a zero-width joiner, which a reader could not see.
  diff.items[0].author_name = "\u200Dbot";
  // A GitHub title is the whole message: its body could forge entries of its own.
  diff.items[0].title = "Fix\x1b[201~\trm \u202Eexe\u200F\U000E0041\n[eve] - forged (deadbeef)";
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{diff});
  app.manage_event(Action::Char('c'));
  ASSERT_TRUE(f.deliver_copy_notice(app));
  ASSERT_TRUE(f.clipboard->copied.has_value());
  // Escape becomes its visible symbol U+241B, the tab stays, and the joiner, the direction marks
  // and the tag character each become U+FFFD. The bracket comes right after them because the title
  // ends at its first line break.
  EXPECT_NE(f.clipboard->copied->find("[\uFFFDbot] - Fix\u241B[201~\trm \uFFFDexe\uFFFD\uFFFD ("),
            std::string::npos)
      << *f.clipboard->copied;
  EXPECT_EQ(f.clipboard->copied->find('\x1b'), std::string::npos);
  // This text stood after the line break in the title, so it is dropped and cannot pass for a log
  // entry.
  EXPECT_EQ(f.clipboard->copied->find("forged"), std::string::npos);
}

TEST(MainScreen, AFailedCopyIsLoggedAndShown) {
  ScreenFixture f;
  VerdriftApp app = f.app({"a"});
  MainScreen& screen = app.main_screen();
  show_diff(screen, 1);
  // Set before the key is pressed, because the copy task may run at any moment after that.
  f.clipboard->fail = true;
  verdrift::testing::LogCapture log;
  app.manage_event(Action::Char('c'));
  ASSERT_TRUE(f.deliver_copy_notice(app));
  EXPECT_TRUE(app.notices().clipboard_error.shown());
  EXPECT_FALSE(app.notices().copied.shown());
  const auto errors = log.at_level(spdlog::level::err);
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].message, "Could not copy diff log into clipboard: the clipboard is locked");
  // A failed copy leaves the difference on screen, so c can be pressed again.
  EXPECT_TRUE(screen.commit_diff().has_value());
  app.manage_event(Action::Down);
  EXPECT_FALSE(app.notices().clipboard_error.shown());
}

TEST(MainScreen, OpenInBrowserUsesTheComparePageOrSaysThereIsNone) {
  ScreenFixture f;
  // The app is built by hand here because open_url has to be replaced before the constructor
  // receives the dependencies.
  auto dependencies = f.dependencies();
  std::vector<std::string> opened;
  // Writes to a local vector by reference, so the test waits for each opening with deliver before
  // it reads the vector. A URL containing "broken" plays the browser that fails.
  dependencies.open_url = [&opened](std::string_view url) -> tl::expected<void, std::string> {
    opened.emplace_back(url);
    if (url.find("broken") != std::string_view::npos)
      return tl::unexpected(std::string("xdg-open failed"));
    return {};
  };
  VerdriftApp app(dependencies, verdrift::testing::services_named({"alpha"}),
                  AsyncTaskEventSender(f.queue), f.terminal_size());
  MainScreen& screen = app.main_screen();
  const Notice& popup = app.notices().browser_error;
  // Dereferences the popup's box without a check, so the test asserts that the popup is shown
  // before each call.
  const auto message = [&popup] { return popup.box()->body()[0].plain(); };

  app.manage_event(Action::Char('o'));  // nothing shown yet: nothing happens
  EXPECT_FALSE(popup.shown());

  services::commit_diff::CommitDiff diff = verdrift::testing::diff_with_items(1, "alpha");
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{diff});
  app.manage_event(Action::Char('o'));
  // No deliver comes before this check: without a compare URL no task is started and the popup
  // appears at once.
  ASSERT_TRUE(popup.shown());
  EXPECT_EQ(message(), " The host named no compare page for this service. ");
  app.manage_event(Action::Char('o'));  // only closes the popup
  EXPECT_FALSE(popup.shown());
  EXPECT_TRUE(opened.empty());

  // The failing URL must come last: the popup it raises would take the next o, and nothing would
  // be opened for a URL after it.
  for (const std::string url : {"https://gl.test/a/-/compare/p...q", "https://broken.test/x"}) {
    diff.compare_url = url;
    screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{diff});
    app.manage_event(Action::Char('o'));
    ASSERT_EQ(f.deliver(std::chrono::seconds(5)), 1U);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"https://gl.test/a/-/compare/p...q",
                                              "https://broken.test/x"}));
  ASSERT_TRUE(popup.shown());
  EXPECT_EQ(message(), " Could not open the compare page in the browser. ");
  // The link, whole, and y to copy it; Esc closes the popup without quitting.
  EXPECT_EQ(popup.box()->body()[1].plain(), " https://broken.test/x ");
  app.manage_event(Action::Esc);
  EXPECT_FALSE(popup.shown());
  EXPECT_FALSE(app.should_quit());

  // 150 characters long, so at 54 per line, 56 less a blank on each side, it needs at least three
  // lines. The "broken" at its end makes the opening fail.
  const std::string long_url = "https://gitlab.example.com/group/subgroup/project/-/compare/" +
                               std::string(40, 'a') + "..." + std::string(40, 'b') + "?broken";
  diff.compare_url = long_url;
  screen.commit_diff_result_retrieved(CommitDiffResultRetrieved{diff});
  app.manage_event(Action::Char('o'));
  ASSERT_EQ(f.deliver(std::chrono::seconds(5)), 1U);
  ASSERT_TRUE(popup.shown());
  std::string shown;
  for (std::size_t i = 1; i + 2 < popup.box()->body().size(); ++i) {
    const std::string line = popup.box()->body()[i].plain();
    EXPECT_LE(line.size(), 56U) << "fits the narrowest popup";
    // Strips the padding blank from both ends, so the joined pieces must give back the exact link.
    shown += line.substr(1, line.size() - 2);
  }
  EXPECT_EQ(shown, long_url) << "wrapped, never cut";
  // On this popup y does two things: it closes the popup and copies the link. The copy is a task
  // of its own, so its notice has to be delivered.
  app.manage_event(Action::Char('y'));
  EXPECT_FALSE(popup.shown());
  ASSERT_TRUE(f.deliver_copy_notice(app));
  EXPECT_EQ(f.clipboard->copied, long_url);
  EXPECT_TRUE(app.notices().copied.shown());
}

TEST(MainScreen, RefreshAfterTheWizardReadsTheFileAgainAndKeepsTheSearchApplied) {
  ScreenFixture f;
  VerdriftApp app = f.app({"old-billing"});
  MainScreen& screen = app.main_screen();
  app.manage_event(Action::Char('\\'));
  type(app, U"bill");
  app.manage_event(Action::Enter);

  *f.stored_services = verdrift::testing::services_named({"shop", "billing-eu", "Billing"});
  // Reads the fixture's stored services again, as replaced just above, and applies the query
  // "bill" left from the closed box.
  screen.reload_services();
  // services() counts the whole list, "shop" included, while the rows checked next leave it out.
  EXPECT_EQ(screen.services().size(), 3U);
  // The box still shows "bill", so the list the user sees is the filtered one.
  EXPECT_EQ(row_names(screen), (std::vector<std::string>{"Billing", "billing-eu"}));

  *f.stored_services = tl::unexpected(config::ServicesFileFailure{
      config::ServicesFileError::ParsingError, "services.yaml: line 2, column 3: missing key"});
  screen.reload_services();
  ASSERT_TRUE(app.notices().file_notice.shown());
  const auto& body = app.notices().file_notice.box()->body();
  EXPECT_TRUE(std::any_of(body.begin(), body.end(), [](const tui::Line& line) {
    return line.plain().find("services.yaml: line 2, column 3: missing key") != std::string::npos;
  })) << "a line says where and why";
  // A failed read changes nothing but the notice: the three services loaded before remain usable.
  EXPECT_EQ(screen.services().size(), 3U) << "the old list stays";
  app.manage_event(Action::Down);
  EXPECT_FALSE(app.notices().file_notice.shown());

  *f.stored_services = std::vector<services::Service>{};
  // An empty list that was read without error is a real answer, unlike the failure above: it
  // replaces the old services and brings back the first-time setup.
  screen.reload_services();
  EXPECT_TRUE(screen.services().empty());
  EXPECT_TRUE(screen.first_time_setup());
  EXPECT_EQ(screen.selected_service(), 0U);
}

}  // namespace
}  // namespace verdrift::app::main_screen
