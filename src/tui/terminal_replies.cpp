/*
 * Scans the received bytes for CSI ? sequences, splitting each into parameters, intermediates and
 * a final byte. A final c marks the replies complete, while $y with mode 2026 sets the
 * synchronized output answer. No state is kept between calls, so the caller passes everything
 * received so far.
 */
#include "tui/terminal_replies.hpp"

#include <charconv>

namespace verdrift::tui {

namespace {

constexpr std::string_view kPrivateCsi = "\x1b[?";
constexpr std::string_view kSyncMode = "2026;";

bool is_final(char c) { return c >= 0x40 && c <= 0x7E; }
bool is_intermediate(char c) { return c >= 0x20 && c <= 0x2F; }

}  // namespace

TerminalReplies parse_terminal_replies(std::string_view bytes) {
  TerminalReplies replies;
  std::size_t pos = 0;
  while ((pos = bytes.find(kPrivateCsi, pos)) != std::string_view::npos) {
    const std::size_t params_begin = pos + kPrivateCsi.size();
    std::size_t end = params_begin;
    while (end < bytes.size() && (bytes[end] >= '0' && bytes[end] <= ';')) ++end;
    const std::size_t params_end = end;
    while (end < bytes.size() && is_intermediate(bytes[end])) ++end;
    // The caller appends more bytes and parses again from the start, so a cut-off sequence is
    // picked up whole later.
    if (end >= bytes.size()) break;  // not complete yet
    pos = end + 1;
    if (!is_final(bytes[end])) continue;
    const std::string_view params = bytes.substr(params_begin, params_end - params_begin);
    const std::string_view intermediates = bytes.substr(params_end, end - params_end);
    if (bytes[end] == 'c' && intermediates.empty()) {
      replies.complete = true;
    } else if (bytes[end] == 'y' && intermediates == "$" && params.starts_with(kSyncMode)) {
      // 1 set, 2 reset, 3 permanently set: the mode exists. 0 unknown, 4 permanently reset.
      const std::string_view value = params.substr(kSyncMode.size());
      int state = 0;
      const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), state);
      const bool whole = ec == std::errc() && ptr == value.data() + value.size();
      replies.synchronized_output = whole && state >= 1 && state <= 3;
    }
  }
  return replies;
}

}  // namespace verdrift::tui
