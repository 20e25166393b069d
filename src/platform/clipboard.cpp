/*
 * Copies and pastes through a command-line clipboard tool, or falls back to an OSC 52 escape
 * written to the terminal. The tool is picked once, when make_system_clipboard builds the object,
 * and whether one was found decides the route of each later call. With a tool, text travels over
 * the child's standard input or output through run_child. Without one, set_text checks the encoded
 * size, writes the sequence and adds a tmux hint to the receipt, while get_text gives nothing.
 */
#include "platform/clipboard.hpp"

#include <sodium.h>

#include <cstdlib>
#include <utility>

#include "platform/child_process.hpp"

namespace verdrift::platform {

namespace {

class SystemClipboard final : public Clipboard {
 public:
  SystemClipboard(std::optional<ClipboardTool> tool, TerminalWriter terminal)
      : tool_(std::move(tool)), terminal_(std::move(terminal)) {}

  // Matches the branch in set_text; tool_ is not changed after construction, so callers can rely
  // on one answer for the object's lifetime.
  [[nodiscard]] bool writes_to_terminal() const override { return !tool_; }

  tl::expected<CopyReceipt, std::string> set_text(std::string_view text) override {
    if (!tool_) return send_to_terminal_(text);
    const ToolCommand& copy = tool_->copy;
    ChildOptions options;
    options.input = text;
    auto run = run_child(copy.program, copy.arguments, options);
    if (!run) return tl::unexpected(run.error());
    // run_child succeeds once the child has ended, whatever its status, so a tool that ran but
    // refused the text is caught only here.
    if (run->exit_status != 0) {
      return tl::unexpected(copy.program + " exited with status " +
                            std::to_string(run->exit_status));
    }
    return CopyReceipt{};
  }

  std::optional<std::string> get_text() override {
    if (!tool_) return std::nullopt;
    ChildOptions options;
    options.capture_output = true;
    auto run = run_child(tool_->paste.program, tool_->paste.arguments, options);
    // A tool that cannot start, runs out of time or exits with a failure status all give the same
    // empty result.
    if (!run || run->exit_status != 0) return std::nullopt;
    return std::move(run->output);
  }

 private:
  tl::expected<CopyReceipt, std::string> send_to_terminal_(std::string_view text) {
    // Measured before encoding: a huge text is refused without a copy of it.
    const std::size_t encoded = osc52_sequence_size(text.size());
    // The limit is inclusive: 74994 bytes of text encode to 99992 characters, plus 8 of framing
    // makes exactly 100000 and passes; one byte more makes 100004 and is refused.
    if (encoded > kMaxOsc52Bytes) {
      return tl::unexpected("the text is too long for the terminal's clipboard (" +
                            std::to_string(encoded) + " bytes encoded, at most " +
                            std::to_string(kMaxOsc52Bytes) + ")");
    }
    const std::string sequence = osc52_sequence(text);
    // The writer is tested first because calling an empty std::function throws.
    if (!terminal_ || !terminal_(sequence)) {
      return tl::unexpected(
          std::string("no clipboard tool, and the terminal could not be written"));
    }
    if (!tmux_hint_) tmux_hint_ = ask_tmux_();
    return CopyReceipt{CopyReceipt::Route::Terminal, *tmux_hint_};
  }

  // Asked once: tmux's setting does not change under a running program often enough to
  // ask on every copy.
  static std::optional<std::string> ask_tmux_() {
    const char* tmux = std::getenv("TMUX");
    const bool inside = tmux != nullptr && *tmux != '\0';
    std::optional<std::string> setting;
    if (inside) {
      if (auto program = find_executable("tmux")) {
        ChildOptions options;
        options.capture_output = true;
        auto run = run_child(*program, {"show", "-s", "set-clipboard"}, options);
        // When tmux cannot be found or asked, the setting stays empty and tmux_osc52_hint still
        // gives the advice.
        if (run && run->exit_status == 0) setting = std::move(run->output);
      }
    }
    return tmux_osc52_hint(inside, setting);
  }

  std::optional<ClipboardTool> tool_;
  TerminalWriter terminal_;
  // The outer optional is empty until tmux has been asked; the inner one is empty when there is
  // nothing to tell. It has no lock and relies on calls coming one at a time.
  std::optional<std::optional<std::string>> tmux_hint_;
};

}  // namespace

std::optional<ClipboardTool> choose_clipboard_tool(
    const std::function<bool(const char*)>& has_variable,
    const std::function<std::optional<std::string>(std::string_view)>& find) {
  if (has_variable("WAYLAND_DISPLAY")) {
    auto copy = find("wl-copy");
    auto paste = find("wl-paste");
    // Both programs are needed; with only one, the search goes on to the X11 tools if DISPLAY is
    // set too.
    if (copy && paste) return ClipboardTool{{*copy, {}}, {*paste, {"--no-newline"}}};
  }
  if (has_variable("DISPLAY")) {
    // xclip alone writes the PRIMARY selection, not the clipboard.
    if (auto xclip = find("xclip")) {
      return ClipboardTool{{*xclip, {"-selection", "clipboard"}},
                           {*xclip, {"-selection", "clipboard", "-o"}}};
    }
    if (auto xsel = find("xsel")) {
      return ClipboardTool{{*xsel, {"--clipboard", "--input"}},
                           {*xsel, {"--clipboard", "--output"}}};
    }
  }
  return std::nullopt;
}

std::optional<std::string> tmux_osc52_hint(bool inside_tmux,
                                           const std::optional<std::string>& set_clipboard) {
  if (!inside_tmux) return std::nullopt;
  // "set-clipboard on" is the only value with which tmux takes the sequence from a program.
  if (set_clipboard && set_clipboard->find("set-clipboard on") != std::string::npos) {
    return std::nullopt;
  }
  return "Inside tmux it arrives only with: tmux set -s set-clipboard on";
}

namespace {

constexpr std::string_view kOsc52Start = "\x1b]52;c;";
constexpr std::string_view kOsc52End = "\x07";

}  // namespace

// Must agree with osc52_sequence, since the limit is checked against this figure. For 5 bytes: 7
// for the start, 8 of padded base64 and 1 for the end, 16 in all.
std::size_t osc52_sequence_size(std::size_t text_bytes) {
  // The encoded length less libsodium's terminating NUL.
  return kOsc52Start.size() +
         (sodium_base64_ENCODED_LEN(text_bytes, sodium_base64_VARIANT_ORIGINAL) - 1) +
         kOsc52End.size();
}

std::string osc52_sequence(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  // The buffer includes room for the NUL that sodium_bin2base64 writes and counts in its required
  // size.
  std::string encoded(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(), bytes, text.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  encoded.pop_back();  // the terminating NUL
  return std::string(kOsc52Start).append(encoded).append(kOsc52End);
}

std::shared_ptr<Clipboard> make_system_clipboard(TerminalWriter terminal) {
  auto tool = choose_clipboard_tool(
      [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
      },
      find_executable);
  return std::make_shared<SystemClipboard>(std::move(tool), std::move(terminal));
}

}  // namespace verdrift::platform
