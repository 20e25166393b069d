// Key handling of the group list, the service list and the save step.
#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"
#include "app/verdrift_app/discovery_screen/field_editing.hpp"
#include "app/verdrift_app/discovery_screen/list_step_events.hpp"

namespace verdrift::app::discovery_screen {

void DiscoveryScreen::manage_group_selection_step_event(const Action& action) {
  if (task_running_) return;
  switch (manage_list_step_event(group_selections_, groups_cursor_, groups_focus_, action)) {
    case ListStepCommand::Back:
      step_ = DiscoveryStep::Config;
      break;
    case ListStepCommand::Next:
      spawn_discover_services_task();
      break;
    case ListStepCommand::None:
      break;
  }
}

void DiscoveryScreen::manage_service_selection_step_event(const Action& action) {
  if (task_running_) return;
  switch (manage_list_step_event(service_selections_, services_cursor_, services_focus_, action)) {
    case ListStepCommand::Back:
      step_ = DiscoveryStep::GroupsDiscovery;
      break;
    case ListStepCommand::Next:
      if (!service_selections_.empty() && selected_services_count() >= 1) {
        step_ = DiscoveryStep::SaveDiscovery;
        save_focus_ = SaveStepFocus::QaTemplateField;
        calculate_save_step_cursor_visibility();
      }
      break;
    case ListStepCommand::None:
      break;
  }
}

void DiscoveryScreen::manage_save_step_event(const Action& action) {
  if (task_running_) return;
  if (action == Action::Tab || action == Action::BackTab) {
    move_save_focus_(action == Action::Tab);
    return;
  }
  switch (save_focus_) {
    case SaveStepFocus::QaTemplateField:
      manage_text_field_event(qa_url_template_, action, *clipboard_);
      break;
    case SaveStepFocus::ProdTemplateField:
      manage_text_field_event(prod_url_template_, action, *clipboard_);
      break;
    case SaveStepFocus::SaveAsSelect:
      manage_dropdown_event(save_as_select_, action);
      break;
    case SaveStepFocus::BackButton:
      if (action == Action::Enter) step_ = DiscoveryStep::ServicesDiscovery;
      break;
    case SaveStepFocus::SaveButton:
      if (action == Action::Enter && sink_is_complete()) spawn_sink_task();
      break;
  }
}

void DiscoveryScreen::move_save_focus_(bool forward) {
  switch (save_focus_) {
    case SaveStepFocus::QaTemplateField:
      // An empty Production template takes over the QA one on the way forward.
      if (forward && is_blank(prod_url_template_.get_value())) {
        prod_url_template_.set_value(qa_url_template_.get_value());
      }
      save_focus_ = forward ? SaveStepFocus::ProdTemplateField : SaveStepFocus::SaveButton;
      break;
    case SaveStepFocus::ProdTemplateField:
      save_focus_ = forward ? SaveStepFocus::SaveAsSelect : SaveStepFocus::QaTemplateField;
      break;
    case SaveStepFocus::SaveAsSelect:
      save_as_select_.close();
      save_focus_ = forward ? SaveStepFocus::BackButton : SaveStepFocus::ProdTemplateField;
      break;
    case SaveStepFocus::BackButton:
      save_focus_ = forward ? SaveStepFocus::SaveButton : SaveStepFocus::SaveAsSelect;
      break;
    case SaveStepFocus::SaveButton:
      save_focus_ = forward ? SaveStepFocus::QaTemplateField : SaveStepFocus::BackButton;
      break;
  }
  calculate_save_step_cursor_visibility();
}

}  // namespace verdrift::app::discovery_screen
