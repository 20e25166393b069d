#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "tui/bit_flags.hpp"

namespace verdrift::tui {

// Which key was pressed. Character keys carry the code point, function keys their number.
enum class KeyCodeKind : std::uint8_t {
  Backspace,
  Enter,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Tab,
  BackTab,  // Shift+Tab: terminals report it as a key of its own
  Delete,
  Insert,
  Function,
  Char,
  Null,
  Esc,
  KeypadBegin,  // the centre key of the keypad with Num Lock off
};

struct KeyCode {
  KeyCodeKind kind = KeyCodeKind::Null;
  char32_t ch = 0;            // Char only
  std::uint8_t function = 0;  // Function only: 1 for F1

  static constexpr KeyCode of(KeyCodeKind k) { return KeyCode{k, 0, 0}; }
  static constexpr KeyCode character(char32_t c) { return KeyCode{KeyCodeKind::Char, c, 0}; }
  static constexpr KeyCode f(std::uint8_t n) { return KeyCode{KeyCodeKind::Function, 0, n}; }

  friend bool operator==(const KeyCode&, const KeyCode&) = default;
};

// Bit set, in the order of the xterm modifier parameter (value - 1).
enum class KeyModifiers : std::uint8_t {
  None = 0,
  Shift = 1U << 0U,
  Alt = 1U << 1U,
  Control = 1U << 2U,
  Super = 1U << 3U,
  Hyper = 1U << 4U,
  Meta = 1U << 5U,
};

template <>
inline constexpr bool kIsBitFlags<KeyModifiers> = true;

constexpr bool has(KeyModifiers set, KeyModifiers flag) {
  return flag != KeyModifiers::None && (set & flag) == flag;
}

enum class KeyEventKind : std::uint8_t { Press, Repeat, Release };

struct KeyEvent {
  KeyCode code;
  KeyModifiers modifiers = KeyModifiers::None;
  KeyEventKind kind = KeyEventKind::Press;

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

constexpr KeyEvent key(KeyCode code, KeyModifiers modifiers = KeyModifiers::None) {
  return KeyEvent{code, modifiers, KeyEventKind::Press};
}

// "Ctrl+Left", "Char('c')", "Alt+Shift+F5", "Up (Release)".
std::string to_string(const KeyCode& code);
std::string to_string(KeyModifiers modifiers);
std::string to_string(const KeyEvent& event);

std::ostream& operator<<(std::ostream& out, const KeyEvent& event);

}  // namespace verdrift::tui
