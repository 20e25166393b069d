#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace verdrift::platform {

// How a copy went: through the session's clipboard tool, or to the terminal as OSC 52, which
// the terminal may or may not honour; `hint` says how to make it work when it is known not
// to (tmux without set-clipboard on).
struct CopyReceipt {
  enum class Route : std::uint8_t { Tool, Terminal };
  Route route = Route::Tool;
  std::optional<std::string> hint;
};

// The most a copy sent to the terminal may weigh, encoded: terminals and tmux drop or choke on
// larger OSC 52 sequences.
inline constexpr std::size_t kMaxOsc52Bytes = 100'000;

// The system clipboard, as the screens use it. Calls return within a couple of seconds
// whatever the clipboard tool does; they may run on any thread, but one at a time, except
// where writes_to_terminal() holds: then set_text runs on the user-interface thread only.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Whether set_text writes to the terminal, which only the user-interface thread may do.
  [[nodiscard]] virtual bool writes_to_terminal() const { return false; }
  // Puts `text` on the clipboard; the error is a description for the log.
  virtual tl::expected<CopyReceipt, std::string> set_text(std::string_view text) = 0;
  // The clipboard's text, or nothing when it cannot be read.
  virtual std::optional<std::string> get_text() = 0;
};

// A program (full path) with its arguments.
struct ToolCommand {
  std::string program;
  std::vector<std::string> arguments;
  friend bool operator==(const ToolCommand&, const ToolCommand&) = default;
};

// The commands that write and read the clipboard.
struct ClipboardTool {
  ToolCommand copy;
  ToolCommand paste;
  friend bool operator==(const ClipboardTool&, const ClipboardTool&) = default;
};

// The tool for the session: wl-copy/wl-paste under Wayland, else xclip or xsel under X11,
// else none. `find` looks a program up on PATH; `has_variable` tells whether a variable of
// the environment is set and not empty.
std::optional<ClipboardTool> choose_clipboard_tool(
    const std::function<bool(const char*)>& has_variable,
    const std::function<std::optional<std::string>(std::string_view)>& find);

// Sends bytes to the terminal between two frames; false when they could not be written.
using TerminalWriter = std::function<bool(std::string_view)>;

// The terminal escape that asks the terminal to put `text` on the clipboard (OSC 52).
std::string osc52_sequence(std::string_view text);
// The size of osc52_sequence for a text of `text_bytes` bytes.
std::size_t osc52_sequence_size(std::size_t text_bytes);

// Inside tmux (`inside_tmux`), what to tell the user about OSC 52: tmux passes it on only
// with set-clipboard on; `set_clipboard` is what `tmux show -s set-clipboard` printed, or
// nothing when it could not be asked.
std::optional<std::string> tmux_osc52_hint(bool inside_tmux,
                                           const std::optional<std::string>& set_clipboard);

// The system clipboard through the session's clipboard tool; with no usable tool (no
// display, none installed) the text goes to the terminal as OSC 52, which works over SSH
// and inside tmux (with set-clipboard on), up to kMaxOsc52Bytes, and reading gives nothing.
std::shared_ptr<Clipboard> make_system_clipboard(TerminalWriter terminal);

}  // namespace verdrift::platform
