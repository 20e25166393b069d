#include "platform/clipboard.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace verdrift::platform {
namespace {

struct ToolCase {
  const char* label;
  std::set<std::string> variables;
  std::set<std::string> installed;
  std::optional<ClipboardTool> expected;
};

TEST(ChooseClipboardTool, FollowsTheSessionAndWhatIsInstalled) {
  const ClipboardTool wayland{{"/bin/wl-copy", {}}, {"/bin/wl-paste", {"--no-newline"}}};
  const ClipboardTool xclip{{"/bin/xclip", {"-selection", "clipboard"}},
                            {"/bin/xclip", {"-selection", "clipboard", "-o"}}};
  const ClipboardTool xsel{{"/bin/xsel", {"--clipboard", "--input"}},
                           {"/bin/xsel", {"--clipboard", "--output"}}};
  const std::vector<ToolCase> cases = {
      {"wayland", {"WAYLAND_DISPLAY", "DISPLAY"}, {"wl-copy", "wl-paste", "xclip"}, wayland},
      {"wayland without its tools falls back to X11",
       {"WAYLAND_DISPLAY", "DISPLAY"},
       {"xclip"},
       xclip},
      {"x11 prefers xclip", {"DISPLAY"}, {"xclip", "xsel"}, xclip},
      {"x11 with xsel only", {"DISPLAY"}, {"xsel"}, xsel},
      {"a tool but no display", {}, {"xclip", "wl-copy", "wl-paste"}, std::nullopt},
      {"a display but no tool", {"DISPLAY"}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto chosen =
        choose_clipboard_tool([&](const char* name) { return c.variables.contains(name); },
                              [&](std::string_view name) -> std::optional<std::string> {
                                if (!c.installed.contains(std::string(name))) return std::nullopt;
                                return "/bin/" + std::string(name);
                              });
    EXPECT_EQ(chosen, c.expected) << c.label;
  }
}

TEST(Osc52Sequence, EncodesTheTextInBase64) {
  EXPECT_EQ(osc52_sequence("hi\n"), "\x1b]52;c;aGkK\x07");
  EXPECT_EQ(osc52_sequence(""), "\x1b]52;c;\x07");
  // Escape sequences in the text cannot leak out of the encoding.
  EXPECT_EQ(osc52_sequence("\x1b]0;x\x07").find('\x1b', 1), std::string::npos);
}

}  // namespace
}  // namespace verdrift::platform
