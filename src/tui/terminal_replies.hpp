#pragma once

#include <optional>
#include <string_view>

namespace verdrift::tui {

// Sent at take-over: "is synchronized output (mode 2026) supported?" (DECRQM), then a
// device-attributes request (DA1). Every terminal answers DA1, so its answer marks the end of
// the replies and a terminal that ignores DECRQM costs no wait.
inline constexpr std::string_view kTakeOverQueries = "\x1b[?2026$p\x1b[c";

struct TerminalReplies {
  bool complete = false;                    // the DA1 answer has arrived
  std::optional<bool> synchronized_output;  // the DECRQM answer, when it has arrived
};

// Reads the answers to kTakeOverQueries out of the bytes received so far; anything else (keys
// typed meanwhile, partial sequences) is ignored.
TerminalReplies parse_terminal_replies(std::string_view bytes);

}  // namespace verdrift::tui
