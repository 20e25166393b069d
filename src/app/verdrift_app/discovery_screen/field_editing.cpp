/*
 * Tests text for blankness and turns one key action into one edit of a text field, returning false
 * for actions it leaves to the caller.
 */
#include "app/verdrift_app/discovery_screen/field_editing.hpp"

namespace verdrift::app::discovery_screen {

bool is_blank(std::string_view text) {
  // Empty text also yields npos and so counts as blank; " a" does not, as the search stops at
  // index 1.
  return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

bool handle_text_field_key(states::TextAreaState& field, const Action& action,
                           const std::function<void(states::TextAreaState&)>& paste) {
  switch (action.kind) {
    case ActionKind::Left:
      field.move_cursor_left();
      return true;
    case ActionKind::Right:
      field.move_cursor_right();
      return true;
    case ActionKind::WordLeft:
      field.move_cursor_word_left();
      return true;
    case ActionKind::WordRight:
      field.move_cursor_word_right();
      return true;
    case ActionKind::Backspace:
      field.backspace();
      return true;
    case ActionKind::BackspaceWord:
      field.backspace_word();
      return true;
    case ActionKind::Delete:
      field.delete_char();
      return true;
    case ActionKind::Paste:
      // True means only that the paste was handed over; the callback may fill the field later.
      paste(field);
      return true;
    case ActionKind::Char:
      field.add_char(action.ch);
      return true;
    default:
      return false;
  }
}

}  // namespace verdrift::app::discovery_screen
