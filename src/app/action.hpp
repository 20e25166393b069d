#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace verdrift::app {

// In declaration order; Char carries its character.
enum class ActionKind : std::uint8_t {
  Up,
  Down,
  Left,
  Right,
  WordLeft,
  WordRight,
  F1,
  PageUp,
  PageDown,
  Enter,
  Esc,
  Backspace,
  BackspaceWord,
  Delete,
  Paste,
  Tab,
  BackTab,
  Home,
  End,
  Interrupt,  // Ctrl-C: quits, except in a text field
  Char,
};

// What a key press means to the program, whatever screen is shown.
// Compare with the constants (`action == Action::Up`) or switch on `kind`.
struct Action {
  ActionKind kind = ActionKind::Esc;
  char32_t ch = 0;  // Char only

  static constexpr Action Char(char32_t c) { return Action{ActionKind::Char, c}; }
  constexpr bool is_char(char32_t c) const { return kind == ActionKind::Char && ch == c; }

  static const Action Up;
  static const Action Down;
  static const Action Left;
  static const Action Right;
  static const Action WordLeft;
  static const Action WordRight;
  static const Action F1;
  static const Action PageUp;
  static const Action PageDown;
  static const Action Enter;
  static const Action Esc;
  static const Action Backspace;
  static const Action BackspaceWord;
  static const Action Delete;
  static const Action Paste;
  static const Action Tab;
  static const Action BackTab;
  static const Action Home;
  static const Action End;
  static const Action Interrupt;

  friend bool operator==(const Action&, const Action&) = default;
};

inline constexpr Action Action::Up{ActionKind::Up};
inline constexpr Action Action::Down{ActionKind::Down};
inline constexpr Action Action::Left{ActionKind::Left};
inline constexpr Action Action::Right{ActionKind::Right};
inline constexpr Action Action::WordLeft{ActionKind::WordLeft};
inline constexpr Action Action::WordRight{ActionKind::WordRight};
inline constexpr Action Action::F1{ActionKind::F1};
inline constexpr Action Action::PageUp{ActionKind::PageUp};
inline constexpr Action Action::PageDown{ActionKind::PageDown};
inline constexpr Action Action::Enter{ActionKind::Enter};
inline constexpr Action Action::Esc{ActionKind::Esc};
inline constexpr Action Action::Backspace{ActionKind::Backspace};
inline constexpr Action Action::BackspaceWord{ActionKind::BackspaceWord};
inline constexpr Action Action::Delete{ActionKind::Delete};
inline constexpr Action Action::Paste{ActionKind::Paste};
inline constexpr Action Action::Tab{ActionKind::Tab};
inline constexpr Action Action::BackTab{ActionKind::BackTab};
inline constexpr Action Action::Home{ActionKind::Home};
inline constexpr Action Action::End{ActionKind::End};
inline constexpr Action Action::Interrupt{ActionKind::Interrupt};

// The letter keys shown in upper case in the hints act with and without Shift.
constexpr char32_t ascii_lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

// "Up", "Char('c')".
std::string to_string(const Action& action);
std::ostream& operator<<(std::ostream& out, const Action& action);

}  // namespace verdrift::app
