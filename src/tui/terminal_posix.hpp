#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <tl/expected.hpp>

#include "tui/layout.hpp"
#include "tui/terminal.hpp"
#include "tui/terminal_error.hpp"

namespace verdrift::tui {

// The size of the terminal on standard output, or nothing when it cannot be read (not a
// terminal, or a terminal reporting 0 x 0).
std::optional<Size> terminal_size();

// For crash paths (signal handlers, terminate handlers): puts back the settings saved at
// take-over, leaves the alternate screen and shows the cursor. Async-signal-safe: only
// tcsetattr and write(2) on state saved in advance. Does nothing when no terminal is taken
// over; safe to call any number of times, also after `PosixTerminal::restore`.
void emergency_restore() noexcept;

// The real terminal: standard input for settings and replies, standard output for frames.
// At most one exists at a time.
class PosixTerminal final : public TerminalOutput {
 public:
  // Switches to raw mode (no line buffering, no echo, no signal keys), enters the alternate
  // screen, hides the cursor and asks whether frames can be synchronized, consuming the
  // answers (at most ~100 ms for a terminal that stays silent). Frames use `color_mode`.
  static tl::expected<std::unique_ptr<PosixTerminal>, TerminalError> take_over(
      ColorMode color_mode);

  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;
  ~PosixTerminal() override;

  std::optional<Size> size() override { return terminal_size(); }
  bool write(std::string_view bytes) override;

  // Leaves raw mode, then leaves the alternate screen, shows the cursor and resets the style.
  // Safe to call twice; the second call does nothing.
  tl::expected<void, TerminalError> restore();

  // Options for `Terminal`: the colour mode taken over with, synchronized output if answered.
  TerminalOptions options() const { return options_; }

 private:
  explicit PosixTerminal(TerminalOptions options) : options_(options) {}

  TerminalOptions options_;
  bool restored_ = false;
};

}  // namespace verdrift::tui
