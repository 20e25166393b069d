/*
 * Keeps the list of services and what is shown of it. services_ is the loaded list, order_ is
 * built from it and the preferences, and filtered_services_ holds indices into services_ for the
 * current search text. selected_service_ is a position in filtered_services_, not in services_. A
 * new services_ therefore needs a new order_, then refilter_, then the clamp, in the order
 * reload_services follows. show_service picks the service whose diff is shown, while note_answer
 * only records a result for the marks.
 */
#include "app/verdrift_app/main_screen/main_screen.hpp"

#include <algorithm>
#include <utility>

#include "app/verdrift_app/common/help_line.hpp"

namespace verdrift::app::main_screen {

// The keys are plain text tied to no handler, so a changed key has to be changed here as well.
std::vector<tui::Line> main_screen_help_lines() {
  using common::HelpLine;
  return common::help_lines({
      HelpLine::title("Global"),
      HelpLine::entry("H or ?", "show or close this help window"),
      HelpLine::entry("F1", "show or close About"),
      HelpLine::entry("Esc or Q", "quit Verdrift"),
      HelpLine::entry("Ctrl-C", "quit, from anywhere but a text field"),
      HelpLine::blank(),
      HelpLine::title("Main window"),
      HelpLine::entry("Left/Right", "switch between services list and git diff panel"),
      HelpLine::entry("D", "open the discovery wizard"),
      HelpLine::entry("\\ or /", "open the service search box"),
      HelpLine::entry("C", "copy the current diff log into the clipboard"),
      HelpLine::entry("R", "retrieve the shown service again"),
      HelpLine::blank(),
      HelpLine::title("Services list"),
      HelpLine::entry("Up/Down or k/j", "move through services"),
      HelpLine::entry("Home/End or g/G", "first or last service"),
      HelpLine::entry("Enter", "check the diff for the highlighted service"),
      HelpLine::entry("F", "toggle favorite for the highlighted service"),
      HelpLine::entry("Beside names", "pending, \u26A0 behind main, \u21BA rollback, \u2717 error"),
      HelpLine::blank(),
      HelpLine::title("Git diff panel"),
      HelpLine::entry("Up/Down or k/j", "highlight commits"),
      HelpLine::entry("Enter", "details of the highlighted commit (Y copies its id)"),
      HelpLine::blank(),
      HelpLine::title("Search mode"),
      HelpLine::entry("Type", "filter services (every key is typed)"),
      HelpLine::entry("Backspace", "delete one character"),
      HelpLine::entry("Enter, Esc or \\", "close search"),
      HelpLine::blank(),
      HelpLine::title("Releases"),
      HelpLine::entry("A", "overview of every listed service"),
      HelpLine::entry("O", "open the diff's compare page in the browser"),
      HelpLine::entry("[ and ]", "earlier or later step of a pipeline (C copies the shown step)"),
      HelpLine::blank(),
      HelpLine::title("Release overview"),
      HelpLine::entry("Up/Down or k/j", "move through services"),
      HelpLine::entry("PageUp/PageDown", "move one page"),
      HelpLine::entry("S", "order: list, most pending, QA behind main"),
      HelpLine::entry("R", "retrieve every service again"),
      HelpLine::entry("C", "copy the diff logs of pending services"),
      HelpLine::entry("Enter", "show the highlighted service"),
      HelpLine::entry("Esc", "close the overview"),
  });
}

// Later members are built from earlier ones: copier_ from mailbox_ and links_, order_ from
// services_ and preferences_, filtered_services_ from order_. C++ initialises members in the order
// of their declaration, so the class must declare them in a matching order. links_.notices and
// links_.navigation are dereferenced here and must not be null. The two lambdas hold `this`, so
// they work only while the object stays at its address.
MainScreen::MainScreen(const AppDependencies& dependencies, std::vector<services::Service> services,
                       AsyncTaskEventSender sender, MainScreenLinks links)
    : mailbox_(std::move(sender)),
      links_(std::move(links)),
      commit_diff_service_(dependencies.commit_diff_service),
      task_pool_(dependencies.task_pool),
      copier_(dependencies.clipboard, dependencies.task_pool, mailbox_, *links_.notices),
      open_url_(dependencies.open_url),
      load_services_(dependencies.load_services),
      now_(dependencies.now),
      services_(std::move(services)),
      preferences_(dependencies.load_preferences()),
      order_(services_, preferences_),
      filtered_services_(order_.filter("")),
      commit_details_(*links_.navigation, links_.terminal_size, now_,
                      CommitDetailsPopup::Requests{
                          [this](const std::string& text) { copier_.copy(text); },
                          [this](const std::string& url) { open_page_(url, "commit page"); }}) {
  if (const auto& damaged = preferences_.damaged()) {
    links_.notices->file_notice.show(error_box(
        "Favorites", "The preferences file could not be read: favorites start empty.",
        damaged->kept_as ? "It was kept as " + damaged->kept_as->filename().string() + "."
                         : std::string("It was left as it is; favorites are not saved now.")));
  }
}

// Leaves selected_service_ alone, so a caller whose list may have shrunk has to clamp it
// afterwards.
void MainScreen::refilter_() { filtered_services_ = order_.filter(search_query_); }

// With 3 rows left, a selection of 5 becomes 2. The empty list is handled apart because size() - 1
// would wrap; the 0 it gets is no valid row, so emptiness must be tested before the selection is
// used.
void MainScreen::clamp_selected_service_() {
  if (filtered_services_.empty()) {
    selected_service_ = 0;
  } else if (selected_service_ >= filtered_services_.size()) {
    selected_service_ = filtered_services_.size() - 1;
  }
}

void MainScreen::reload_services() {
  auto loaded = load_services_();
  // Returns before anything is assigned, so after a failed load the old services, order and
  // selection stay in use.
  if (!loaded) {
    links_.notices->file_notice.show(error_box(
        "Error", "Could not refresh services from configuration file.", loaded.error().detail));
    return;
  }
  services_ = std::move(*loaded);
  // Compares by services::equals because the loaded list holds new objects. A service no longer
  // listed is only forgotten as the one to ask again for; commit_diff_ is not touched.
  if (shown_service_ && std::none_of(services_.begin(), services_.end(), [&](const auto& s) {
        return services::equals(s, *shown_service_);
      })) {
    shown_service_.reset();  // r has nothing to ask again for
  }
  // The old order was made from the list that has just been replaced.
  order_ = ServiceOrder(services_, preferences_);
  // The search text stays in the box, so it keeps filtering: the list widget filters its
  // rows by it too, and the highlighted row must be the service that Enter and f act on.
  refilter_();
  clamp_selected_service_();
}

// Files the result under the service's name with the current time. The shown diff is left alone,
// so an answer for a service that is not on screen can be noted too.
void MainScreen::note_answer(const services::Service& service, const RetrievalResult& result) {
  marks_.record(service.name, result, now_());
}

void MainScreen::show_service(const services::Service& service, const RetrievalResult* result) {
  shown_service_ = service;
  // A position in the previous diff means nothing in the new one, so the highlight starts at the
  // first commit and the panel gives up the focus.
  selected_commit_ = 0;
  diff_panel_focused_ = false;
  if (result != nullptr) {
    show_result_(*result);
  } else {
    // Without a result the old diff is cleared, or the previous service's commits would stand
    // under the new one.
    commit_diff_.reset();
  }
  // Looks for the row, not the index: with filtered_services_ at {4, 7, 9} and the service at
  // index 7, the selection becomes 1. If the search text hides the service, the highlight stays
  // where it was.
  const auto found =
      std::find_if(filtered_services_.begin(), filtered_services_.end(),
                   [&](std::size_t index) { return services::equals(services_[index], service); });
  if (found != filtered_services_.end()) {
    selected_service_ = static_cast<std::size_t>(found - filtered_services_.begin());
  }
}

}  // namespace verdrift::app::main_screen
