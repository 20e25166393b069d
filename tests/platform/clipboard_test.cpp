/*
 * Checks how copied text leaves the program: through a command-line clipboard tool when a display
 * and a matching tool exist, otherwise as an OSC 52 sequence written to the terminal. The first
 * three tests call the helpers on their own, passing in the environment, the installed tools and
 * the tmux answer. The last two build the real clipboard, which depends on the process
 * environment, so the variables are set before it is made. A fake xclip script or a string then
 * records what was sent.
 */
#include "platform/clipboard.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace verdrift::platform {
namespace {

struct ToolCase {
  const char* label;
  // Names alone are enough here, because the choice asks whether a variable is set and not what it
  // contains.
  std::set<std::string> variables;
  std::set<std::string> installed;
  std::optional<ClipboardTool> expected;
};

TEST(ChooseClipboardTool, FollowsTheSessionAndWhatIsInstalled) {
  // The first command of a pair copies and the second pastes. xclip needs -o to print the
  // selection instead of reading it, and --no-newline stops wl-paste from adding a line end to the
  // text.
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
  // Its size is known before encoding, so a text too long is refused without a copy.
  for (const std::size_t length :
       std::initializer_list<std::size_t>{0, 1, 2, 3, 4, 74'998, 75'000}) {
    // Base64 yields 4 characters per started group of 3 bytes and the framing adds 8: length 0
    // gives 8, lengths 1 to 3 give 12, 4 gives 16, and both 74,998 and 75,000 give 100,008.
    EXPECT_EQ(osc52_sequence_size(length), osc52_sequence(std::string(length, 'x')).size())
        << length;
  }
}

TEST(TmuxOsc52Hint, OnlySetClipboardOnLetsTheSequenceThrough) {
  struct Case {
    bool inside;
    std::optional<std::string> setting;
    bool hint;
  };
  // Outside tmux there is no setting to ask for and no hint. The answers end in a newline, as
  // command output does, so the match must tolerate it.
  const std::vector<Case> cases = {
      {false, std::nullopt, false},
      {true, "set-clipboard on\n", false},
      {true, "set-clipboard external\n", true},
      {true, "set-clipboard off\n", true},
      {true, std::nullopt, true},  // could not ask: say how, to be safe
  };
  for (const auto& c : cases) {
    const auto hint = tmux_osc52_hint(c.inside, c.setting);
    EXPECT_EQ(hint.has_value(), c.hint) << c.setting.value_or("-");
    if (hint) {
      EXPECT_NE(hint->find("tmux set -s set-clipboard on"), std::string::npos);
    }
  }
}

// The tool is found on PATH, so any program could stand in for it: it must learn the text
// and nothing else of ours. Only the tokens' exact names are withheld.
TEST(SystemClipboard, TheToolGetsTheEnvironmentWithoutTheAccessTokens) {
  const verdrift::testing::TempDir bin;
  const verdrift::testing::TempDir record;
  const std::filesystem::path xclip = bin.path() / "xclip";
  // The script stores its standard input and then its environment, so both can be inspected after
  // the copy.
  verdrift::testing::write_text(xclip, "#!/bin/sh\ncat > '" + (record.path() / "clip").string() +
                                           "'\nenv > '" + (record.path() / "environment").string() +
                                           "'\n");
  std::filesystem::permissions(xclip, std::filesystem::perms::owner_all);
  // The fake comes first so that it hides an installed xclip; the system folders stay because the
  // script itself needs cat and env.
  const verdrift::testing::ScopedEnv path("PATH", (bin.path().string() + ":/usr/bin:/bin").c_str());
  // With Wayland unset the choice goes to X11, where xclip is preferred. The script connects to no
  // display, so the number below need not exist.
  const verdrift::testing::ScopedEnv no_wayland("WAYLAND_DISPLAY", nullptr);
  const verdrift::testing::ScopedEnv display("DISPLAY", ":99");
  const verdrift::testing::ScopedEnv gitlab("GITLAB_ACCESS_TOKEN", "glpat-secret-1");
  const verdrift::testing::ScopedEnv github("GITHUB_ACCESS_TOKEN", "ghp_secret_2");
  // This name begins with a withheld one, so filtering by prefix would wrongly drop it.
  const verdrift::testing::ScopedEnv similar("GITLAB_ACCESS_TOKEN_NOTE", "kept");

  auto clipboard = make_system_clipboard(nullptr);
  ASSERT_FALSE(clipboard->writes_to_terminal());
  const auto copied = clipboard->set_text("release notes");
  ASSERT_TRUE(copied.has_value()) << copied.error();
  EXPECT_EQ(verdrift::testing::read_text(record.path() / "clip"), "release notes");
  // The added newline lets the first variable match a search for a newline plus its name, like the
  // others.
  const std::string environment =
      "\n" + verdrift::testing::read_text(record.path() / "environment");
  // Both token values contain this word, so one search finds either of them under any variable
  // name.
  EXPECT_EQ(environment.find("secret"), std::string::npos) << environment;
  EXPECT_EQ(environment.find("GITHUB_ACCESS_TOKEN"), std::string::npos) << environment;
  // The equals sign keeps the search from hitting the similar name, which must survive.
  EXPECT_EQ(environment.find("GITLAB_ACCESS_TOKEN="), std::string::npos) << environment;
  EXPECT_NE(environment.find("\nGITLAB_ACCESS_TOKEN_NOTE=kept\n"), std::string::npos)
      << environment;
  EXPECT_NE(environment.find("\nDISPLAY=:99\n"), std::string::npos) << environment;
}

TEST(SystemClipboard, WithoutAToolSendsOsc52UpToItsLimit) {
  const verdrift::testing::ScopedEnv no_wayland("WAYLAND_DISPLAY", nullptr);
  const verdrift::testing::ScopedEnv no_display("DISPLAY", nullptr);
  const verdrift::testing::ScopedEnv no_tmux("TMUX", nullptr);
  std::string written;
  auto clipboard = make_system_clipboard([&written](std::string_view bytes) {
    written.assign(bytes);
    return true;
  });
  EXPECT_TRUE(clipboard->writes_to_terminal());
  auto sent = clipboard->set_text("release notes");
  ASSERT_TRUE(sent.has_value()) << sent.error();
  EXPECT_EQ(sent->route, CopyReceipt::Route::Terminal);
  EXPECT_FALSE(sent->hint.has_value());
  EXPECT_EQ(written, osc52_sequence("release notes"));

  // 75,000 bytes encode to 100,000 and a few of framing: refused, nothing written.
  written.clear();
  auto refused = clipboard->set_text(std::string(75'000, 'x'));
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().find("too long"), std::string::npos);
  EXPECT_TRUE(written.empty());
  // 74,990 bytes encode to 99,988 characters, 99,996 with the framing, which still fits.
  EXPECT_TRUE(clipboard->set_text(std::string(74'990, 'x')).has_value());
}

}  // namespace
}  // namespace verdrift::platform
