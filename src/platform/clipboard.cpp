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

  tl::expected<void, std::string> set_text(std::string_view text) override {
    if (!tool_) {
      if (terminal_ && terminal_(osc52_sequence(text))) return {};
      return tl::unexpected(
          std::string("no clipboard tool, and the terminal could not be written"));
    }
    const ToolCommand& copy = tool_->copy;
    ChildOptions options;
    options.input = text;
    auto run = run_child(copy.program, copy.arguments, options);
    if (!run) return tl::unexpected(run.error());
    if (run->exit_status != 0) {
      return tl::unexpected(copy.program + " exited with status " +
                            std::to_string(run->exit_status));
    }
    return {};
  }

  std::optional<std::string> get_text() override {
    if (!tool_) return std::nullopt;
    ChildOptions options;
    options.capture_output = true;
    auto run = run_child(tool_->paste.program, tool_->paste.arguments, options);
    if (!run || run->exit_status != 0) return std::nullopt;
    return std::move(run->output);
  }

 private:
  std::optional<ClipboardTool> tool_;
  TerminalWriter terminal_;
};

}  // namespace

std::optional<ClipboardTool> choose_clipboard_tool(
    const std::function<bool(const char*)>& has_variable,
    const std::function<std::optional<std::string>(std::string_view)>& find) {
  if (has_variable("WAYLAND_DISPLAY")) {
    auto copy = find("wl-copy");
    auto paste = find("wl-paste");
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

std::string osc52_sequence(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::string encoded(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(), bytes, text.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  encoded.pop_back();  // the terminating NUL
  return "\x1b]52;c;" + encoded + "\x07";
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
