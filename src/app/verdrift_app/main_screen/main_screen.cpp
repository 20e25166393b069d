#include "app/verdrift_app/main_screen/main_screen.hpp"

#include <utility>

#include "app/verdrift_app/common/help_line.hpp"
#include "config/services_file.hpp"

namespace verdrift::app::main_screen {

std::vector<tui::Line> main_screen_help_lines() {
  using common::HelpLine;
  return common::help_lines({
      HelpLine::title("Global"),
      HelpLine::entry("H", "show or close this help window"),
      HelpLine::entry("F1", "show or close About"),
      HelpLine::entry("Esc", "quit Verdrift"),
      HelpLine::blank(),
      HelpLine::title("Main window"),
      HelpLine::entry("Left/Right", "switch between services list and git diff panel"),
      HelpLine::entry("D", "open the discovery wizard"),
      HelpLine::entry("\\", "toggle the service search box"),
      HelpLine::entry("C", "copy the current diff log into the clipboard"),
      HelpLine::blank(),
      HelpLine::title("Services list"),
      HelpLine::entry("Up/Down", "move through services"),
      HelpLine::entry("Enter", "check the diff for the highlighted service"),
      HelpLine::entry("F", "toggle favorite for the highlighted service"),
      HelpLine::blank(),
      HelpLine::title("Git diff panel"),
      HelpLine::entry("Up/Down", "highlight commits"),
      HelpLine::blank(),
      HelpLine::title("Search mode"),
      HelpLine::entry("Type", "filter services"),
      HelpLine::entry("Backspace", "delete one character"),
      HelpLine::entry("Enter or \\", "close search"),
      HelpLine::blank(),
      HelpLine::title("Releases"),
      HelpLine::entry("A", "overview of every listed service"),
      HelpLine::entry("O", "open the diff's compare page in the browser"),
      HelpLine::blank(),
      HelpLine::title("Release overview"),
      HelpLine::entry("Up/Down", "move through services"),
      HelpLine::entry("PageUp/PageDown", "move one page"),
      HelpLine::entry("S", "order: list, most pending, QA behind main"),
      HelpLine::entry("R", "retrieve every service again"),
      HelpLine::entry("C", "copy the diff logs of pending services"),
      HelpLine::entry("Enter", "show the highlighted service"),
      HelpLine::entry("Esc", "close the overview"),
  });
}

MainScreen::MainScreen(const AppDependencies& dependencies, std::vector<services::Service> services,
                       AsyncTaskEventSender sender, Preferences preferences,
                       states::TerminalSizeQuery terminal_size)
    : discovery_screen_(dependencies.discovery_service, dependencies.task_pool, sender,
                        dependencies.clipboard, terminal_size),
      services_(std::move(services)),
      order_(services_, preferences),
      filtered_services_(order_.filter("")),
      help_popup_(main_screen_help_lines(), terminal_size),
      async_task_sender_(std::move(sender)),
      preferences_(std::move(preferences)),
      commit_diff_service_(dependencies.commit_diff_service),
      task_pool_(dependencies.task_pool),
      clipboard_(dependencies.clipboard),
      open_url_(dependencies.open_url),
      terminal_size_(std::move(terminal_size)),
      overview_(dependencies.commit_diff_service, async_task_sender_),
      first_time_setup_(services_.empty()) {}

void MainScreen::refilter_() { filtered_services_ = order_.filter(search_query_); }

void MainScreen::clamp_selected_service_() {
  if (filtered_services_.empty()) {
    selected_service_ = 0;
  } else if (selected_service_ >= filtered_services_.size()) {
    selected_service_ = filtered_services_.size() - 1;
  }
}

void MainScreen::return_to_verdrift_main_and_refresh() {
  discovery_active_ = false;
  auto loaded = config::load_services();
  if (!loaded) {
    refresh_error_ = true;
  } else {
    services_ = std::move(*loaded);
    order_ = ServiceOrder(services_, preferences_);
    // The search text stays in the box, so it keeps filtering: the list widget filters its
    // rows by it too, and the highlighted row must be the service that Enter and f act on.
    refilter_();
    first_time_setup_ = services_.empty();
    clamp_selected_service_();
  }
  async_task_sender_.send(ResetDiscoveryScreen{});
}

void MainScreen::reset_discovery_screen() { discovery_screen_.reset(); }

void MainScreen::discovery_groups_loaded(DiscoveryGroupsLoaded loaded) {
  discovery_screen_.groups_loaded(std::move(loaded));
}

void MainScreen::discovery_services_loaded(DiscoveryServicesLoaded loaded) {
  discovery_screen_.services_loaded(std::move(loaded));
}

void MainScreen::discovery_sink_completed(DiscoverySinkCompleted completed) {
  discovery_screen_.sink_completed(std::move(completed));
}

}  // namespace verdrift::app::main_screen
