/*
 * Translates one key press into an application action by a stateless lookup on the key's kind,
 * with Control choosing between variants. An empty result tells the caller to ignore the key.
 */
#include "app/key_mapping.hpp"

namespace verdrift::app {

std::optional<Action> map_key(const tui::KeyEvent& key) {
  using tui::KeyCodeKind;
  const bool ctrl = tui::has(key.modifiers, tui::KeyModifiers::Control);
  switch (key.code.kind) {
    case KeyCodeKind::Backspace:
      return ctrl ? Action::BackspaceWord : Action::Backspace;
    case KeyCodeKind::Enter:
      return Action::Enter;
    case KeyCodeKind::Left:
      return ctrl ? Action::WordLeft : Action::Left;
    case KeyCodeKind::Right:
      return ctrl ? Action::WordRight : Action::Right;
    case KeyCodeKind::Up:
      return Action::Up;
    case KeyCodeKind::Down:
      return Action::Down;
    case KeyCodeKind::PageUp:
      return Action::PageUp;
    case KeyCodeKind::PageDown:
      return Action::PageDown;
    case KeyCodeKind::Tab:
      return Action::Tab;
    case KeyCodeKind::BackTab:
      return Action::BackTab;
    case KeyCodeKind::Delete:
      return Action::Delete;
    case KeyCodeKind::Function:
      // Function keys other than F1 have no action.
      if (key.code.function == 1) return Action::F1;
      return std::nullopt;
    case KeyCodeKind::Char:
      // Without Control the character passes through unchanged, whatever its case.
      if (!ctrl) return Action::Char(key.code.ch);
      // A key with Ctrl never acts as its bare letter.
      switch (key.code.ch) {
        case U'h':
          // Many terminals send Ctrl+Backspace as the same byte as Ctrl+H, so both delete a word.
          return Action::BackspaceWord;
        case U'v':
          return Action::Paste;
        case U'c':
          return Action::Interrupt;
        default:
          return std::nullopt;
      }
    case KeyCodeKind::Esc:
      return Action::Esc;
    case KeyCodeKind::Home:
      return Action::Home;
    case KeyCodeKind::End:
      return Action::End;
    case KeyCodeKind::Insert:
    case KeyCodeKind::Null:
    case KeyCodeKind::KeypadBegin:
      return std::nullopt;
  }
  // Reached only if the kind holds a value outside the cases above; leaving out a default lets the
  // compiler warn when a new kind is not handled.
  return std::nullopt;
}

}  // namespace verdrift::app
