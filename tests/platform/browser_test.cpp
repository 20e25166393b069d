#include "platform/browser.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.hpp"

namespace verdrift::platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(IsOpenableUrl, OnlyAbsoluteWebAddressesInPrintableAscii) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://gitlab.example.com/acme/api/-/compare/9f8e7d6c...c3d4e5f6", true},
      {"http://127.0.0.1:8080/compare?from=a&to=b#top", true},
      {"HTTPS://GitHub.com/acme/api/compare/a...b", true},
      {"hTtP://host", true},
      {"https://", false},
      {"http://[::1]:8080/", true},
      {"https:///path", false},
      {"https://?q=1", false},
      {"https://#top", false},
      {"ftp://host/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"//host/path", false},
      {"https:host", false},
      {" https://host", false},
      {"https://host/a b", false},
      {"https://host/\x1b]0;x\x07", false},
      {"https://host/\n--new-window", false},
      {"https://host/\x7f", false},
      {"https://h\xC3\xA9st/", false},
      {"", false},
  };
  for (const auto& [url, openable] : cases) EXPECT_EQ(is_openable_url(url), openable) << url;
}

class OpenUrl : public ::testing::Test {
 protected:
  // A stand-in xdg-open that records how it was started, its arguments, where its standard
  // streams lead, its session and its pid, then runs `tail` (its exit, or a wait).
  void install_opener(const std::string& tail) { install_opener_in(bin_.path(), tail); }
  void install_opener_in(const fs::path& folder, const std::string& tail) {
    const fs::path script = folder / "xdg-open";
    // Runs in the recording folder. Command substitution keeps $$, so `readlink` sees the
    // script's own streams.
    std::string body = "#!/bin/sh\ncd '" + record_.path().string() + "'\n";
    body += R"(echo "$0" > program
printf '%s\n' "$@" > args
stdio=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)
echo "$stdio" > stdio
read -r pid comm state ppid pgrp sid rest < /proc/$$/stat
echo "$pid $sid" > session
env > environment
)";
    verdrift::testing::write_text(script, body + tail + "\n");
    fs::permissions(script, fs::perms::owner_all);
  }
  std::string recorded(const std::string& name) {
    return verdrift::testing::read_text(record_.path() / name);
  }
  bool started() { return fs::exists(record_.path() / "args"); }

  verdrift::testing::TempDir bin_;
  verdrift::testing::TempDir record_;
  verdrift::testing::ScopedEnv path_{"PATH", (bin_.path().string() + ":/usr/bin:/bin").c_str()};
};

TEST_F(OpenUrl, StartsTheOpenerDetachedFromOurTerminal) {
  install_opener("exit 0");
  const std::string url = "https://gitlab.example.com/acme/api/-/compare/a...b?x=$(id)&y=`id`;";
  auto opened = open_url(url);
  ASSERT_TRUE(opened.has_value()) << opened.error();
  // One argument, passed as it stands: no shell ever saw it.
  EXPECT_EQ(recorded("args"), url + "\n");
  EXPECT_EQ(recorded("program"), (bin_.path() / "xdg-open").string() + "\n");
  EXPECT_EQ(recorded("stdio"), "/dev/null\n/dev/null\n/dev/null\n");
  const std::string session = recorded("session");
  const auto space = session.find(' ');
  EXPECT_EQ(session.substr(0, space) + "\n", session.substr(space + 1)) << "not a session leader";
}

// A browser runs long after the click and may hand its environment to what it starts.
TEST_F(OpenUrl, TheOpenerGetsTheEnvironmentWithoutTheAccessTokens) {
  install_opener("exit 0");
  const verdrift::testing::ScopedEnv gitlab("GITLAB_ACCESS_TOKEN", "glpat-secret-1");
  const verdrift::testing::ScopedEnv github("GITHUB_ACCESS_TOKEN", "ghp_secret_2");
  const verdrift::testing::ScopedEnv other("VERDRIFT_PROBE", "kept");
  ASSERT_TRUE(open_url("https://host/").has_value());
  const std::string environment = "\n" + recorded("environment");
  EXPECT_EQ(environment.find("secret"), std::string::npos) << environment;
  EXPECT_EQ(environment.find("ACCESS_TOKEN"), std::string::npos) << environment;
  EXPECT_NE(environment.find("\nVERDRIFT_PROBE=kept\n"), std::string::npos) << environment;
  EXPECT_NE(environment.find("\nPATH=" + bin_.path().string()), std::string::npos) << environment;
}

TEST_F(OpenUrl, RefusedUrlsNeverStartTheOpener) {
  install_opener("exit 0");
  for (const std::string url : {"file:///etc/passwd", "https://host/ x", "--help", ""}) {
    auto opened = open_url(url);
    ASSERT_FALSE(opened.has_value()) << url;
    EXPECT_EQ(opened.error(), "Only http and https addresses can be opened");
  }
  EXPECT_FALSE(started());
}

TEST_F(OpenUrl, AFailingOrMissingOpenerIsAnError) {
  install_opener("exit 4");
  auto opened = open_url("https://host/");
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error(), (bin_.path() / "xdg-open").string() + " exited with status 4");

  fs::remove(bin_.path() / "xdg-open");
  const verdrift::testing::ScopedEnv only_bin("PATH", bin_.path().c_str());
  opened = open_url("https://host/");
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error(), "cannot start xdg-open: not found on PATH");
}

// An empty PATH entry stands for the working folder, where anyone may have left a file.
TEST_F(OpenUrl, AnOpenerInTheWorkingFolderIsNeverRun) {
  install_opener_in(record_.path(), "exit 0");
  const fs::path previous = fs::current_path();
  fs::current_path(record_.path());
  const verdrift::testing::ScopedEnv relative("PATH", (bin_.path().string() + ":").c_str());
  const auto opened = open_url("https://host/");
  fs::current_path(previous);
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error(), "cannot start xdg-open: not found on PATH");
  EXPECT_FALSE(started());
}

// Polls until `done` holds or `limit` passes (a limit only a hung run reaches).
bool eventually(const std::function<bool()>& done, std::chrono::seconds limit = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

TEST_F(OpenUrl, AnOpenerThatKeepsRunningIsLeftAloneAndReapedWhenItEnds) {
  // It runs until the test lets it go, so open_url can only have returned without its end.
  install_opener(
      "touch running\n"
      "for i in $(seq 1200); do [ -e release ] && break; sleep 0.05; done\n"
      "touch finished");
  auto opened = open_url("https://host/", 100ms);
  ASSERT_TRUE(opened.has_value()) << opened.error();
  EXPECT_FALSE(fs::exists(record_.path() / "finished")) << "open_url waited for the opener";

  ASSERT_TRUE(eventually([&] { return fs::exists(record_.path() / "running"); }));
  const std::string session = recorded("session");
  const fs::path proc = "/proc/" + session.substr(0, session.find(' '));
  EXPECT_TRUE(fs::exists(proc));
  verdrift::testing::write_text(record_.path() / "release", "");
  // Gone altogether, not a zombie, once it ends.
  EXPECT_TRUE(eventually([&] { return !fs::exists(proc); }));
}

}  // namespace
}  // namespace verdrift::platform
