/*
 * Maps each TerminalError to a sentence for display and to its enumerator name; both return views
 * of string literals, which stay valid for the whole program.
 */
#include "tui/terminal_error.hpp"

namespace verdrift::tui {

std::string_view to_string(TerminalError error) {
  switch (error) {
    case TerminalError::NotATerminal:
      return "Standard input and output must be a terminal";
    case TerminalError::RawModeFailed:
      return "The terminal could not be switched to raw mode";
    case TerminalError::WriteFailed:
      return "The terminal could not be written";
    case TerminalError::RestoreFailed:
      return "The terminal settings could not be restored";
  }
  // Reached only by a value outside the enumerators; having no default label lets compilers warn
  // when one is unhandled.
  return "Unknown terminal error";
}

std::string_view debug_name(TerminalError error) {
  switch (error) {
    case TerminalError::NotATerminal:
      return "NotATerminal";
    case TerminalError::RawModeFailed:
      return "RawModeFailed";
    case TerminalError::WriteFailed:
      return "WriteFailed";
    case TerminalError::RestoreFailed:
      return "RestoreFailed";
  }
  return "Unknown";
}

}  // namespace verdrift::tui
