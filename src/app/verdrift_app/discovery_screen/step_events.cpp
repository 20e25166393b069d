// Key handling of the group list, the service list and the save step.
#include <utility>

#include "app/verdrift_app/common/cursor.hpp"
#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"
#include "app/verdrift_app/discovery_screen/field_editing.hpp"
#include "app/verdrift_app/discovery_screen/list_step_events.hpp"

namespace verdrift::app::discovery_screen {

void DiscoveryScreen::manage_group_selection_step_event(const Action& action) {
  // Actions arriving while a task runs are dropped, not queued, so the selections are not edited
  // from here before the result is in.
  if (fields_.busy) return;
  switch (manage_list_step_event(fields_.group_selections, fields_.groups_cursor,
                                 fields_.groups_focus, action)) {
    case ListStepCommand::Back:
      fields_.step = DiscoveryStep::Config;
      break;
    case ListStepCommand::Next:
      // The step is not changed here: the task takes copies of the selected ids, and its result
      // reaches services_loaded() later.
      spawn_discover_services_task();
      break;
    case ListStepCommand::None:
      break;
  }
}

void DiscoveryScreen::manage_service_selection_step_event(const Action& action) {
  if (fields_.busy) return;
  switch (manage_list_step_event(fields_.service_selections, fields_.services_cursor,
                                 fields_.services_focus, action)) {
    case ListStepCommand::Back:
      fields_.step = DiscoveryStep::GroupsDiscovery;
      break;
    case ListStepCommand::Next:
      // Next can hold the focus even when drawn disabled, because the Tab ring does not skip it,
      // so the selection has to be tested again here; without one, Enter does nothing.
      if (!fields_.service_selections.empty() && selected_services_count() >= 1) {
        fields_.step = DiscoveryStep::SaveDiscovery;
        fields_.save_focus = SaveStepFocus::QaTemplateField;
        calculate_save_step_cursor_visibility();
      }
      break;
    case ListStepCommand::None:
      break;
  }
}

void DiscoveryScreen::manage_save_step_event(const Action& action) {
  if (fields_.busy) return;
  // Handled before the switch so that Tab moves the focus from whichever element has it and never
  // reaches a text field or the dropdown.
  if (action == Action::Tab || action == Action::BackTab) {
    move_save_focus_(action == Action::Tab);
    return;
  }
  switch (fields_.save_focus) {
    case SaveStepFocus::QaTemplateField:
      // paste_into_ keeps a reference to the field until the clipboard's text arrives, so the
      // field passed must be a member of the screen, not a local copy.
      manage_text_field_event(fields_.qa_url_template, action,
                              [this](states::TextAreaState& field) { paste_into_(field); });
      break;
    case SaveStepFocus::ProdTemplateField:
      manage_text_field_event(fields_.prod_url_template, action,
                              [this](states::TextAreaState& field) { paste_into_(field); });
      break;
    case SaveStepFocus::SaveAsSelect:
      manage_dropdown_event(fields_.save_as_select, action);
      break;
    case SaveStepFocus::BackButton:
      if (action == Action::Enter) fields_.step = DiscoveryStep::ServicesDiscovery;
      break;
    case SaveStepFocus::SaveButton:
      if (action == Action::Enter && sink_is_complete()) save_();
      break;
  }
}

// Two equal templates are saved only on a second Enter: each service would otherwise show
// nothing to release, silently.
void DiscoveryScreen::save_() {
  if (templates_are_the_same() && !same_templates_armed()) {
    // Both texts are stored, not just a flag, which ties the confirmation to these values. With
    // "x" in both fields, the first Enter stores the pair and returns; the second finds it armed
    // and goes on to save.
    fields_.same_templates_armed_for =
        std::pair(fields_.qa_url_template.get_value(), fields_.prod_url_template.get_value());
    return;
  }
  // Cleared before the task starts, so a confirmation serves one attempt and does not carry over
  // to a retry after a failed save.
  fields_.same_templates_armed_for.reset();
  spawn_sink_task();
}

void DiscoveryScreen::move_save_focus_(bool forward) {
  // The dropdown closes without confirming when the focus leaves it.
  if (fields_.save_focus == SaveStepFocus::SaveAsSelect) fields_.save_as_select.close();
  // An empty PROD field reached by Tab starts from the QA template, to be edited.
  if (forward && fields_.save_focus == SaveStepFocus::QaTemplateField &&
      is_blank(fields_.prod_url_template.get_value())) {
    // With QA "x" and a PROD field of spaces, Tab makes PROD "x"; a PROD text of "y" is kept. Left
    // unedited, the copy makes the templates equal, which save_() then asks to confirm.
    fields_.prod_url_template.set_value(fields_.qa_url_template.get_value());
  }
  // The focus changes only after the tests above, which look at the element being left; the
  // cursor's visibility is recalculated last, once the new focus is set.
  fields_.save_focus = common::cycle_focus(kSaveStepFocusRing, fields_.save_focus, forward);
  calculate_save_step_cursor_visibility();
}

}  // namespace verdrift::app::discovery_screen
