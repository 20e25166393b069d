#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tui/key_event.hpp"

namespace verdrift::tui {

// Turns the bytes a terminal sends into key events. A pure function of the bytes fed so
// far: no clock and no I/O. A sequence split across reads is kept until the rest arrives;
// the caller decides when waiting is over and calls on_timeout().
//
// Decisions worth knowing:
// - 0x7f is Backspace; 0x08 is Ctrl+H, which is what nearly every terminal sends for that
//   chord (terminals that send 0x08 for Backspace itself are rare and configurable).
// - ESC followed by a key is that key with Alt; ESC ESC is Escape followed by whatever the
//   second ESC starts.
// - A lone ESC is ambiguous until the terminal stays quiet: on_timeout() makes it Escape,
//   and "ESC [" / "ESC O" left alone become Alt+'[' / Alt+'O'.
// - Mouse reports, focus changes, pasted text and terminal replies (mode reports, device
//   attributes) are consumed and dropped. Unknown, malformed or invalid sequences and
//   invalid UTF-8 are dropped too; parsing resumes at the next byte that can start a key.
class InputParser {
 public:
  // Parses as much as possible and returns the keys found, in order.
  std::vector<KeyEvent> feed(std::string_view bytes);

  // The terminal went quiet: resolves a pending lone ESC (see above) and discards any
  // other unfinished sequence.
  std::vector<KeyEvent> on_timeout();

  // True while bytes are held back waiting for the rest of a sequence.
  bool has_pending() const { return !buffer_.empty() || in_paste_; }

 private:
  void skip_paste(std::size_t& pos);

  std::string buffer_;
  bool in_paste_ = false;
};

}  // namespace verdrift::tui
