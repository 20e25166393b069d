#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/action.hpp"
#include "app/verdrift_app/states/select_widget_state.hpp"
#include "app/verdrift_app/states/text_area_state.hpp"

namespace verdrift::app::discovery_screen {

// Nothing but white space (or nothing at all).
bool is_blank(std::string_view text);

// Applies an editing action (cursor moves, deletions, a typed character) to the focused text
// field and hands a paste to `paste`, which fetches the clipboard's text for that field;
// false when the action is none of them.
bool handle_text_field_key(states::TextAreaState& field, const Action& action,
                           const std::function<void(states::TextAreaState&)>& paste);

// Up, Down and Enter on a focused dropdown. True when Enter confirmed the highlighted option.
template <states::SelectOption T>
bool handle_dropdown_key(states::SelectWidgetState<T>& dropdown, const Action& action) {
  switch (action.kind) {
    case ActionKind::Up:
      dropdown.highlight_previous();
      return false;
    case ActionKind::Down:
      dropdown.highlight_next();
      return false;
    case ActionKind::Enter:
      if (!dropdown.open) {
        dropdown.open_list();
        return false;
      }
      dropdown.confirm();
      return true;
    default:
      return false;
  }
}

}  // namespace verdrift::app::discovery_screen
