#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/action.hpp"
#include "app/mailbox.hpp"
#include "app/verdrift_app/discovery_screen/discovery_screen_types.hpp"
#include "app/verdrift_app/layer.hpp"
#include "app/verdrift_app/navigation.hpp"
#include "app/verdrift_app/states/scrolling_popup_state.hpp"
#include "app/verdrift_app/states/select_widget_state.hpp"
#include "app/verdrift_app/states/text_area_state.hpp"
#include "platform/clipboard.hpp"
#include "runtime/task_pool.hpp"
#include "services/discovery_service/discovery_error.hpp"
#include "services/discovery_service/discovery_service.hpp"

namespace verdrift::app::discovery_screen {

using services::discovery_service::DiscoveryError;

// The wizard's three background tasks finished: the groups of a host, the services of the
// chosen groups, and the save of the chosen services.
struct DiscoveryGroupsLoaded {
  tl::expected<std::vector<services::discovery_service::Group>, DiscoveryError> result;
};
struct DiscoveryServicesLoaded {
  tl::expected<std::vector<services::discovery_service::DiscoveredService>, DiscoveryError> result;
};
struct DiscoverySinkCompleted {
  tl::expected<services::discovery_service::SaveReport, DiscoveryError> result;
};

// The discovery wizard, shown in place of the main window: pick a host and load its
// groups, pick groups, pick the discovered services, then give the version URL templates
// and save. Lives on the main loop's thread; its network and file work runs on the task
// pool and comes back to it through its mailbox.
class DiscoveryScreen final : public Layer {
 public:
  // Called on the main loop once a save succeeded, with what the save has to tell, before the
  // wizard goes back to its first step.
  using Saved = std::function<void(const services::discovery_service::SaveReport&)>;

  // `terminal_size` bounds the help popup's scrolling; tests hand in a fixed size.
  // `navigation` is null for a wizard used on its own, which counts as shown.
  DiscoveryScreen(
      std::shared_ptr<const services::discovery_service::DiscoveryService> discovery_service,
      std::shared_ptr<runtime::TaskPool> task_pool, AsyncTaskEventSender sender,
      std::shared_ptr<platform::Clipboard> clipboard, states::TerminalSizeQuery terminal_size,
      const Navigation* navigation = nullptr, Saved saved = {},
      const std::uint64_t* animation_frame = nullptr);
  DiscoveryScreen(DiscoveryScreen&&) = delete;
  DiscoveryScreen& operator=(DiscoveryScreen&&) = delete;
  ~DiscoveryScreen() override = default;

  [[nodiscard]] bool shown() const override;
  // While its help popup is open the wizard takes every key; otherwise every key but Esc
  // and F1, which leave it or open About.
  Handled handle(const Action& action) override;
  void draw(tui::Buffer& frame, const tui::Rect& body) const override;

  // One key action that reached the wizard.
  void manage_event(const Action& action);
  [[nodiscard]] bool help_popup_visible() const { return fields_.help_popup.visible(); }
  // Back to the first step with every field at its initial value; answers still on their
  // way to the earlier wizard are dropped.
  void reset();

  // Results of the background tasks.
  void groups_loaded(DiscoveryGroupsLoaded loaded);
  void services_loaded(DiscoveryServicesLoaded loaded);
  void sink_completed(DiscoverySinkCompleted completed);

  // The base URL holds more than white space.
  [[nodiscard]] bool config_is_complete() const;
  // Both templates are absolute http(s) URLs and at least one service is selected.
  [[nodiscard]] bool sink_is_complete() const;
  // Both templates are the same: every service would compare a version with itself.
  [[nodiscard]] bool templates_are_the_same() const;
  // Enter on Save was pressed once over two equal templates; the next Enter saves them.
  [[nodiscard]] bool same_templates_armed() const;
  [[nodiscard]] std::size_t selected_services_count() const;
  // What step 2 shows when the host has no group to offer.
  [[nodiscard]] std::string_view groups_step_empty_message() const;

  [[nodiscard]] const states::SelectWidgetState<Repository>& repository_select() const {
    return fields_.repository_select;
  }
  [[nodiscard]] const states::TextAreaState& repository_base_url() const {
    return fields_.repository_base_url;
  }
  [[nodiscard]] const states::TextAreaState& qa_url_template() const {
    return fields_.qa_url_template;
  }
  [[nodiscard]] const states::TextAreaState& prod_url_template() const {
    return fields_.prod_url_template;
  }
  [[nodiscard]] const states::SelectWidgetState<SaveAsOption>& save_as_select() const {
    return fields_.save_as_select;
  }
  [[nodiscard]] const std::vector<GroupSelection>& group_selections() const {
    return fields_.group_selections;
  }
  [[nodiscard]] std::size_t groups_cursor() const { return fields_.groups_cursor; }
  [[nodiscard]] const std::vector<ServiceSelection>& service_selections() const {
    return fields_.service_selections;
  }
  [[nodiscard]] std::size_t services_cursor() const { return fields_.services_cursor; }
  [[nodiscard]] const states::ScrollingPopupState& help_popup() const { return fields_.help_popup; }
  [[nodiscard]] const std::optional<DiscoveryError>& groups_error() const {
    return fields_.groups_error;
  }
  [[nodiscard]] const std::optional<DiscoveryError>& services_error() const {
    return fields_.services_error;
  }
  [[nodiscard]] const std::optional<DiscoveryError>& save_error() const {
    return fields_.save_error;
  }
  // A background task runs: the waiting popup is shown and the steps ignore keys.
  [[nodiscard]] bool busy() const { return fields_.busy; }
  // The main loop's tick count that turns the waiting popup's spinner.
  [[nodiscard]] std::uint64_t animation_frame() const {
    return dependencies_.animation_frame != nullptr ? *dependencies_.animation_frame : 0;
  }
  [[nodiscard]] DiscoveryStep step() const { return fields_.step; }
  [[nodiscard]] ConfigStepFocus config_focus() const { return fields_.config_focus; }
  [[nodiscard]] ListStepFocus groups_focus() const { return fields_.groups_focus; }
  [[nodiscard]] ListStepFocus services_focus() const { return fields_.services_focus; }
  [[nodiscard]] SaveStepFocus save_focus() const { return fields_.save_focus; }

 private:
  // A text field has the focus: characters are typed, not taken as keys.
  [[nodiscard]] bool typing_in_field_() const;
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
  // Enter on Save with both templates savable.
  void save_();
  // Reads the clipboard off the loop (its tool may take a while) into `field`.
  void paste_into_(states::TextAreaState& field);

  // What a reset keeps.
  struct Dependencies {
    std::shared_ptr<const services::discovery_service::DiscoveryService> discovery_service;
    std::shared_ptr<runtime::TaskPool> task_pool;
    std::shared_ptr<platform::Clipboard> clipboard;
    states::TerminalSizeQuery terminal_size;
    const Navigation* navigation;
    Saved saved;
    const std::uint64_t* animation_frame;
  };
  // Every field at its initial value, the help popup included.
  struct Fields {
    explicit Fields(const states::TerminalSizeQuery& terminal_size);

    states::SelectWidgetState<Repository> repository_select;
    states::TextAreaState repository_base_url;
    states::TextAreaState qa_url_template;
    states::TextAreaState prod_url_template;
    states::SelectWidgetState<SaveAsOption> save_as_select;
    std::vector<GroupSelection> group_selections;
    std::size_t groups_cursor = 0;
    std::vector<ServiceSelection> service_selections;
    std::size_t services_cursor = 0;
    states::ScrollingPopupState help_popup;
    std::optional<DiscoveryError> groups_error;
    std::optional<DiscoveryError> services_error;
    std::optional<DiscoveryError> save_error;
    bool busy = false;
    DiscoveryStep step = DiscoveryStep::Config;
    ConfigStepFocus config_focus = ConfigStepFocus::RepositorySelect;
    ListStepFocus groups_focus = ListStepFocus::List;
    ListStepFocus services_focus = ListStepFocus::List;
    SaveStepFocus save_focus = SaveStepFocus::QaTemplateField;
    // The QA and PROD templates that a first Enter over two equal templates was given for.
    std::optional<std::pair<std::string, std::string>> same_templates_armed_for;
  };

  Dependencies dependencies_;
  Mailbox mailbox_;
  Fields fields_;
};

}  // namespace verdrift::app::discovery_screen
