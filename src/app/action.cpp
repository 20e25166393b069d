/*
 * Turns an Action into readable text; the stream operator goes through the same conversion.
 */
#include "app/action.hpp"

#include <array>
#include <string_view>

#include "unicode/utf8.hpp"

namespace verdrift::app {

namespace {

// Indexed by the value of ActionKind, so the order must follow the enum: Enter is 9 and finds
// "Enter". A value past the end makes at() throw.
constexpr std::array<std::string_view, 21> kNames{
    "Up",     "Down",     "Left",    "Right", "WordLeft",  "WordRight",     "F1",
    "PageUp", "PageDown", "Enter",   "Esc",   "Backspace", "BackspaceWord", "Delete",
    "Paste",  "Tab",      "BackTab", "Home",  "End",       "Interrupt",     "Char",
};

}  // namespace

std::string to_string(const Action& action) {
  std::string out(kNames.at(static_cast<std::size_t>(action.kind)));
  if (action.kind == ActionKind::Char) {
    out += "('";
    unicode::append_utf8(out, action.ch);
    out += "')";
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const Action& action) {
  return out << to_string(action);
}

}  // namespace verdrift::app
