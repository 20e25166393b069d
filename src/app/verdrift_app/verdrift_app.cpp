#include "app/verdrift_app/verdrift_app.hpp"

#include <utility>
#include <variant>

#include "app/verdrift_app/common/about_popup.hpp"

namespace verdrift::app {

VerdriftApp::VerdriftApp(const AppDependencies& dependencies,
                         std::vector<services::Service> services, AsyncTaskEventSender sender,
                         Preferences preferences, const states::TerminalSizeQuery& terminal_size)
    : main_screen_(dependencies, std::move(services), std::move(sender), std::move(preferences),
                   terminal_size),
      about_popup_(common::about_popup_lines(), terminal_size, states::kAboutPopupHeightPercent) {}

void VerdriftApp::manage_event(const Action& action) {
  if (about_popup_.visible()) {
    manage_about_popup_event(action);
  } else if (main_screen_.help_popup().visible() || main_screen_.discovery_help_popup_visible()) {
    main_screen_.manage_event(action);
  } else if (main_screen_.overview_open() && action != Action::F1) {
    // Esc closes the overview rather than quitting.
    main_screen_.manage_event(action);
  } else if (action == Action::Esc) {
    // The wizard can only be left with Esc once there is a main window to go back to.
    if (!main_screen_.discovery_active() || main_screen_.first_time_setup()) {
      should_quit_ = true;
    } else {
      main_screen_.manage_event(action);
    }
  } else if (action == Action::F1) {
    about_popup_.open();
  } else {
    main_screen_.manage_event(action);
  }
}

void VerdriftApp::manage_about_popup_event(const Action& action) {
  common::manage_about_popup_event(about_popup_, action);
}

void VerdriftApp::manage_async_task_result(AsyncTaskResult result) {
  std::visit(
      [this](auto&& payload) {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, CommitDiffResultRetrieved>) {
          main_screen_.commit_diff_result_retrieved(std::forward<decltype(payload)>(payload));
        } else if constexpr (std::is_same_v<T, DiscoveryGroupsLoaded>) {
          main_screen_.discovery_groups_loaded(std::forward<decltype(payload)>(payload));
        } else if constexpr (std::is_same_v<T, DiscoveryServicesLoaded>) {
          main_screen_.discovery_services_loaded(std::forward<decltype(payload)>(payload));
        } else if constexpr (std::is_same_v<T, DiscoverySinkCompleted>) {
          main_screen_.discovery_sink_completed(std::forward<decltype(payload)>(payload));
        } else if constexpr (std::is_same_v<T, ReturnToVerdriftMainAndRefresh>) {
          main_screen_.return_to_verdrift_main_and_refresh();
        } else if constexpr (std::is_same_v<T, ResetDiscoveryScreen>) {
          main_screen_.reset_discovery_screen();
        } else if constexpr (std::is_same_v<T, OverviewResultRetrieved>) {
          main_screen_.overview_result_retrieved(std::forward<decltype(payload)>(payload));
        } else if constexpr (std::is_same_v<T, BrowserOpened>) {
          main_screen_.browser_opened(std::forward<decltype(payload)>(payload));
        }
      },
      std::move(result));
}

}  // namespace verdrift::app
