#pragma once

#include <cstdint>
#include <string_view>

namespace verdrift::tui {

enum class TerminalError : std::uint8_t {
  NotATerminal,   // standard input or output is not a terminal
  RawModeFailed,  // the terminal refused the raw-mode settings
  WriteFailed,    // the terminal could not be written
  RestoreFailed,  // the saved settings could not be put back
};

// Display text ("The terminal could not be written").
std::string_view to_string(TerminalError error);
// Variant name ("WriteFailed").
std::string_view debug_name(TerminalError error);

}  // namespace verdrift::tui
