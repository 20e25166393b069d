#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/action.hpp"
#include "app/async_task_event_sender.hpp"
#include "app/async_task_result.hpp"
#include "app/verdrift_app/discovery_screen/discovery_screen_types.hpp"
#include "app/verdrift_app/states/scrolling_popup_state.hpp"
#include "app/verdrift_app/states/select_widget_state.hpp"
#include "app/verdrift_app/states/text_area_state.hpp"
#include "platform/clipboard.hpp"
#include "runtime/task_pool.hpp"
#include "services/discovery_service/discovery_error.hpp"
#include "services/discovery_service/discovery_service.hpp"

namespace verdrift::app::discovery_screen {

using services::discovery_service::DiscoveryError;

// The discovery wizard, shown by the main screen in place of its main window: pick a host
// and load its groups, pick groups, pick the discovered services, then give the version URL
// templates and save. Lives on the main loop's thread; its network and file work runs on
// the task pool and comes back as results.
class DiscoveryScreen {
 public:
  // `terminal_size` bounds the help popup's scrolling; tests hand in a fixed size.
  DiscoveryScreen(
      std::shared_ptr<const services::discovery_service::DiscoveryService> discovery_service,
      std::shared_ptr<runtime::TaskPool> task_pool, AsyncTaskEventSender sender,
      std::shared_ptr<platform::Clipboard> clipboard, states::TerminalSizeQuery terminal_size);

  // One key action that reached the wizard.
  void manage_event(const Action& action);
  // While it is open the wizard's help popup takes every key, Esc and F1 included.
  [[nodiscard]] bool help_popup_visible() const { return help_popup_.visible(); }
  // Back to the first step with every field at its initial value.
  void reset();

  // Results of the background tasks.
  void groups_loaded(DiscoveryGroupsLoaded loaded);
  void services_loaded(DiscoveryServicesLoaded loaded);
  void sink_completed(DiscoverySinkCompleted completed);

  // The base URL holds more than white space.
  [[nodiscard]] bool config_is_complete() const;
  // Both templates hold more than white space and at least one service is selected.
  [[nodiscard]] bool sink_is_complete() const;
  [[nodiscard]] std::size_t selected_services_count() const;
  // What step 2 shows when the host has no group to offer.
  [[nodiscard]] std::string_view groups_step_empty_message() const;

  [[nodiscard]] const states::SelectWidgetState<Repository>& repository_select() const {
    return repository_select_;
  }
  [[nodiscard]] const states::TextAreaState& repository_base_url() const {
    return repository_base_url_;
  }
  [[nodiscard]] const states::TextAreaState& qa_url_template() const { return qa_url_template_; }
  [[nodiscard]] const states::TextAreaState& prod_url_template() const {
    return prod_url_template_;
  }
  [[nodiscard]] const states::SelectWidgetState<SaveAsOption>& save_as_select() const {
    return save_as_select_;
  }
  [[nodiscard]] const std::vector<GroupSelection>& group_selections() const {
    return group_selections_;
  }
  [[nodiscard]] std::size_t groups_cursor() const { return groups_cursor_; }
  [[nodiscard]] const std::vector<ServiceSelection>& service_selections() const {
    return service_selections_;
  }
  [[nodiscard]] std::size_t services_cursor() const { return services_cursor_; }
  [[nodiscard]] const states::ScrollingPopupState& help_popup() const { return help_popup_; }
  [[nodiscard]] const std::optional<DiscoveryError>& groups_error() const { return groups_error_; }
  [[nodiscard]] const std::optional<DiscoveryError>& services_error() const {
    return services_error_;
  }
  [[nodiscard]] const std::optional<DiscoveryError>& save_error() const { return save_error_; }
  [[nodiscard]] bool loading_groups() const { return loading_groups_; }
  [[nodiscard]] bool task_running() const { return task_running_; }
  [[nodiscard]] DiscoveryStep step() const { return step_; }
  [[nodiscard]] ConfigStepFocus config_focus() const { return config_focus_; }
  [[nodiscard]] ListStepFocus groups_focus() const { return groups_focus_; }
  [[nodiscard]] ListStepFocus services_focus() const { return services_focus_; }
  [[nodiscard]] SaveStepFocus save_focus() const { return save_focus_; }

 private:
  void manage_help_popup_event(const Action& action);
  void manage_config_step_event(const Action& action);
  void manage_group_selection_step_event(const Action& action);
  void manage_service_selection_step_event(const Action& action);
  void manage_save_step_event(const Action& action);
  void move_config_focus_(bool forward);
  void move_save_focus_(bool forward);

  // Swaps a host's untouched default URL for the default of the host now selected.
  void prefill_repository_base_url_if_default();
  // Shows the cursor of the focused template field only.
  void calculate_save_step_cursor_visibility();

  void spawn_load_groups_task();
  void spawn_discover_services_task();
  void spawn_sink_task();

  std::shared_ptr<const services::discovery_service::DiscoveryService> discovery_service_;
  std::shared_ptr<runtime::TaskPool> task_pool_;
  AsyncTaskEventSender async_task_sender_;
  std::shared_ptr<platform::Clipboard> clipboard_;
  states::TerminalSizeQuery terminal_size_;

  states::SelectWidgetState<Repository> repository_select_;
  states::TextAreaState repository_base_url_;
  states::TextAreaState qa_url_template_;
  states::TextAreaState prod_url_template_;
  states::SelectWidgetState<SaveAsOption> save_as_select_;
  std::vector<GroupSelection> group_selections_;
  std::size_t groups_cursor_ = 0;
  std::vector<ServiceSelection> service_selections_;
  std::size_t services_cursor_ = 0;
  states::ScrollingPopupState help_popup_;
  std::optional<DiscoveryError> groups_error_;
  std::optional<DiscoveryError> services_error_;
  std::optional<DiscoveryError> save_error_;
  bool loading_groups_ = false;
  bool task_running_ = false;
  DiscoveryStep step_ = DiscoveryStep::Config;
  ConfigStepFocus config_focus_ = ConfigStepFocus::RepositorySelect;
  ListStepFocus groups_focus_ = ListStepFocus::List;
  ListStepFocus services_focus_ = ListStepFocus::List;
  SaveStepFocus save_focus_ = SaveStepFocus::QaTemplateField;
};

}  // namespace verdrift::app::discovery_screen
