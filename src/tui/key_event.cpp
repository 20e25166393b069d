/*
 * Builds the text form of a key event from two parts: the modifier names joined by '+', then the
 * key itself. A table and a switch supply the names, and the stream operator prints what the event
 * overload returns. Nothing here keeps state, so the result depends on the argument alone.
 */
#include "tui/key_event.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "unicode/utf8.hpp"

namespace verdrift::tui {

namespace {

// The order here is the order of the output, not that of the flag bits: Control and Shift together
// give "Ctrl+Shift" although Shift is the lower bit.
constexpr std::array<std::pair<KeyModifiers, std::string_view>, 6> kModifierNames{{
    {KeyModifiers::Control, "Ctrl"},
    {KeyModifiers::Alt, "Alt"},
    {KeyModifiers::Shift, "Shift"},
    {KeyModifiers::Super, "Super"},
    {KeyModifiers::Hyper, "Hyper"},
    {KeyModifiers::Meta, "Meta"},
}};

std::string_view name_of(KeyCodeKind kind) {
  switch (kind) {
    case KeyCodeKind::Backspace:
      return "Backspace";
    case KeyCodeKind::Enter:
      return "Enter";
    case KeyCodeKind::Left:
      return "Left";
    case KeyCodeKind::Right:
      return "Right";
    case KeyCodeKind::Up:
      return "Up";
    case KeyCodeKind::Down:
      return "Down";
    case KeyCodeKind::Home:
      return "Home";
    case KeyCodeKind::End:
      return "End";
    case KeyCodeKind::PageUp:
      return "PageUp";
    case KeyCodeKind::PageDown:
      return "PageDown";
    case KeyCodeKind::Tab:
      return "Tab";
    case KeyCodeKind::BackTab:
      return "BackTab";
    case KeyCodeKind::Delete:
      return "Delete";
    case KeyCodeKind::Insert:
      return "Insert";
    case KeyCodeKind::Function:
      return "F";
    case KeyCodeKind::Char:
      return "Char";
    case KeyCodeKind::Null:
      return "Null";
    case KeyCodeKind::Esc:
      return "Esc";
    case KeyCodeKind::KeypadBegin:
      return "KeypadBegin";
  }
  // Reached only when the value matches no enumerator; having no default label lets the compiler
  // warn about a kind missing above.
  return "?";
}

}  // namespace

std::string to_string(const KeyCode& code) {
  std::string out(name_of(code.kind));
  if (code.kind == KeyCodeKind::Function) {
    out += std::to_string(code.function);
  } else if (code.kind == KeyCodeKind::Char) {
    out += "('";
    // These code points are written as two hex digits so the output holds no raw control byte for
    // them: 0x1B splits into 1 and b, giving Char('\x1b').
    if (code.ch < 0x20 || code.ch == 0x7F) {
      out += "\\x";
      constexpr std::string_view kHex = "0123456789abcdef";
      out += kHex[(code.ch >> 4) & 0xF];
      out += kHex[code.ch & 0xF];
    } else {
      unicode::append_utf8(out, code.ch);
    }
    out += "')";
  }
  return out;
}

std::string to_string(KeyModifiers modifiers) {
  std::string out;
  for (const auto& [flag, name] : kModifierNames) {
    if (!has(modifiers, flag)) continue;
    if (!out.empty()) out += '+';
    out += name;
  }
  return out;
}

std::string to_string(const KeyEvent& event) {
  std::string out = to_string(event.modifiers);
  if (!out.empty()) out += '+';
  out += to_string(event.code);
  if (event.kind == KeyEventKind::Repeat) out += " (Repeat)";
  if (event.kind == KeyEventKind::Release) out += " (Release)";
  return out;
}

std::ostream& operator<<(std::ostream& out, const KeyEvent& event) {
  return out << to_string(event);
}

}  // namespace verdrift::tui
