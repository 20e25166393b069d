#include "platform/clipboard.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/child_process.hpp"
#include "support/temp_dir.hpp"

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

class ChildProcess : public ::testing::Test {
 protected:
  std::string script(const std::string& name, const std::string& body) {
    const auto path = dir_.path() / name;
    verdrift::testing::write_text(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
  }
  verdrift::testing::TempDir dir_;
};

TEST_F(ChildProcess, FeedsTheInputAndReadsTheOutput) {
  const std::string out = (dir_.path() / "got").string();
  ChildOptions options;
  options.input = "line one\nline two\n";
  auto run = run_child(script("copy", "cat > \"$1\"\n"), {out}, options);
  ASSERT_TRUE(run.has_value()) << run.error();
  EXPECT_EQ(run->exit_status, 0);
  EXPECT_EQ(verdrift::testing::read_text(out), "line one\nline two\n");

  ChildOptions capture;
  capture.capture_output = true;
  run = run_child(script("paste", "printf 'a b'\necho oops >&2\nexit 3\n"), {}, capture);
  ASSERT_TRUE(run.has_value()) << run.error();
  EXPECT_EQ(run->output, "a b");
  EXPECT_EQ(run->exit_status, 3);
}

TEST_F(ChildProcess, AStuckProgramIsStoppedAtTheDeadline) {
  const std::string input(std::size_t{1} << 20U, 'x');  // more than a pipe holds, never read
  ChildOptions options;
  options.input = input;
  options.timeout = std::chrono::milliseconds(300);
  const auto start = std::chrono::steady_clock::now();
  auto run = run_child(script("stuck", "sleep 30\n"), {}, options);
  EXPECT_FALSE(run.has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(ChildProcess, AProgramThatQuitsWithoutReadingIsNoCrash) {
  const std::string input(std::size_t{1} << 20U, 'x');
  ChildOptions options;
  options.input = input;
  auto run = run_child(script("quits", "exit 0\n"), {}, options);
  ASSERT_TRUE(run.has_value()) << run.error();
  EXPECT_EQ(run->exit_status, 0);
  EXPECT_FALSE(run_child((dir_.path() / "missing").string(), {}, ChildOptions{}).has_value());
}

}  // namespace
}  // namespace verdrift::platform
