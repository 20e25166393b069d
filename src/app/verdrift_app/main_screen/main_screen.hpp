#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/action.hpp"
#include "app/app_dependencies.hpp"
#include "app/async_task_event_sender.hpp"
#include "app/async_task_result.hpp"
#include "app/preferences.hpp"
#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"
#include "app/verdrift_app/main_screen/release_overview.hpp"
#include "app/verdrift_app/main_screen/service_order.hpp"
#include "app/verdrift_app/states/scrolling_popup_state.hpp"
#include "services/commit_diff/commit_diff.hpp"
#include "services/commit_diff/commit_diff_error.hpp"
#include "services/service.hpp"

namespace verdrift::app::main_screen {

// The main window's state: the services list with its search and favorites, the last
// commit difference, the notices, the help popup, and the discovery wizard shown in its
// place while it is active. Lives on the main loop's thread only.
class MainScreen {
 public:
  MainScreen(const AppDependencies& dependencies, std::vector<services::Service> services,
             AsyncTaskEventSender sender, Preferences preferences,
             states::TerminalSizeQuery terminal_size);

  // Every key action the application routes to the main screen.
  void manage_event(const Action& action);
  void manage_main_screen_event(const Action& action);
  void manage_help_popup_event(const Action& action);

  // Starts the comparison of `service` in the background; its result comes back through
  // the event queue to commit_diff_result_retrieved.
  void spawn_retrieve_commit_diff_result_task(services::Service service);
  void commit_diff_result_retrieved(CommitDiffResultRetrieved result);

  // The release overview's answers, and the browser's.
  void overview_result_retrieved(OverviewResultRetrieved retrieved);
  void browser_opened(BrowserOpened opened);

  // The wizard saved: close it, read the configuration again, then reset the wizard.
  void return_to_verdrift_main_and_refresh();
  void reset_discovery_screen();
  // The wizard's background results, handed on to it.
  void discovery_groups_loaded(DiscoveryGroupsLoaded loaded);
  void discovery_services_loaded(DiscoveryServicesLoaded loaded);
  void discovery_sink_completed(DiscoverySinkCompleted completed);

  [[nodiscard]] const std::string& search_query() const { return search_query_; }
  [[nodiscard]] const std::vector<services::Service>& services() const { return services_; }
  // Rows of the services list, in display order, as indices into services().
  [[nodiscard]] const std::vector<std::size_t>& filtered_services() const {
    return filtered_services_;
  }
  [[nodiscard]] const services::Service& filtered_service(std::size_t row) const {
    return services_[filtered_services_[row]];
  }
  [[nodiscard]] const states::ScrollingPopupState& help_popup() const { return help_popup_; }
  [[nodiscard]] const std::optional<services::commit_diff::CommitDiff>& commit_diff() const {
    return commit_diff_;
  }
  [[nodiscard]] const Preferences& preferences() const { return preferences_; }
  [[nodiscard]] std::size_t selected_service() const { return selected_service_; }
  [[nodiscard]] std::size_t selected_commit() const { return selected_commit_; }
  [[nodiscard]] const std::optional<services::commit_diff::CommitDiffError>& commit_diff_error()
      const {
    return commit_diff_error_;
  }
  [[nodiscard]] bool diff_panel_focused() const { return diff_panel_focused_; }
  [[nodiscard]] bool search_mode() const { return search_mode_; }
  [[nodiscard]] bool loading() const { return loading_; }
  [[nodiscard]] bool clipboard_copied() const { return clipboard_copied_; }
  [[nodiscard]] bool clipboard_error() const { return clipboard_error_; }
  [[nodiscard]] bool first_time_setup() const { return first_time_setup_; }
  [[nodiscard]] bool refresh_error() const { return refresh_error_; }
  [[nodiscard]] bool discovery_active() const { return discovery_active_; }
  [[nodiscard]] bool overview_open() const { return overview_.is_open(); }
  [[nodiscard]] const ReleaseOverview& overview() const { return overview_; }
  // Why the compare page could not be opened; while present its popup is shown.
  [[nodiscard]] const std::optional<std::string>& browser_error() const { return browser_error_; }
  [[nodiscard]] const discovery_screen::DiscoveryScreen& discovery_screen() const {
    return discovery_screen_;
  }
  // Whether the wizard is shown with its own help popup open.
  [[nodiscard]] bool discovery_help_popup_visible() const {
    return discovery_active_ && discovery_screen_.help_popup_visible();
  }

 private:
  void manage_search_event_(const Action& action);
  void manage_normal_event_(const Action& action);
  void move_selection_(bool down);
  void toggle_favorite_();
  void copy_diff_log_();
  void copy_text_(const std::string& text);
  void open_compare_page_();
  void open_overview_();
  void manage_overview_event_(const Action& action);
  void show_overview_row_();
  void copy_overview_logs_();
  void highlight_service_(const services::Service& service);
  std::size_t overview_page_() const;
  void refilter_();
  void clamp_selected_service_();

  discovery_screen::DiscoveryScreen discovery_screen_;
  std::string search_query_;
  std::vector<services::Service> services_;
  ServiceOrder order_;
  std::vector<std::size_t> filtered_services_;
  states::ScrollingPopupState help_popup_;
  std::optional<services::commit_diff::CommitDiff> commit_diff_;
  AsyncTaskEventSender async_task_sender_;
  Preferences preferences_;
  std::shared_ptr<const services::commit_diff::CommitDiffService> commit_diff_service_;
  std::shared_ptr<runtime::TaskPool> task_pool_;
  std::shared_ptr<platform::Clipboard> clipboard_;
  std::function<tl::expected<void, std::string>(std::string_view)> open_url_;
  states::TerminalSizeQuery terminal_size_;
  ReleaseOverview overview_;
  std::optional<std::string> browser_error_;
  std::size_t selected_service_ = 0;
  std::size_t selected_commit_ = 0;
  std::optional<services::commit_diff::CommitDiffError> commit_diff_error_;
  bool diff_panel_focused_ = false;
  bool search_mode_ = false;
  bool loading_ = false;
  bool clipboard_copied_ = false;
  bool clipboard_error_ = false;
  bool first_time_setup_;
  bool refresh_error_ = false;
  bool discovery_active_ = false;
};

// The main screen's 23 help entries.
std::vector<tui::Line> main_screen_help_lines();

}  // namespace verdrift::app::main_screen
