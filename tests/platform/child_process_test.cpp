/*
 * Runs small shell scripts through run_child and start_detached and looks at what they leave
 * behind: output, exit status, files, open descriptors and surviving processes. Each test writes
 * its scripts into a fresh temporary folder, and scripts report back through files there when
 * their output is not captured. Process states and descriptors are read from /proc, so these tests
 * need Linux. The last test covers how find_executable walks PATH.
 */
#include "platform/child_process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"

namespace verdrift::platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ChildProcess : public ::testing::Test {
 protected:
  // Writes an executable shell script and returns its full path, ready to be run. A name may
  // contain folders, but the tests create those first.
  std::string script(const std::string& name, const std::string& body) {
    const auto path = dir_.path() / name;
    verdrift::testing::write_text(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
  }
  fs::path file(const std::string& name) const { return dir_.path() / name; }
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

  // Only standard output is captured, so "oops" must not show up in it. A non-zero exit status is
  // still a successful run: the error side is for programs that could not be started or had to be
  // stopped.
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
  // The script never reads, so the pipe fills and writing the input cannot finish. The deadline
  // has to cover that phase too; five seconds leaves room for a slow machine yet stays far below
  // the script's 30.
  auto run = run_child(script("stuck", "sleep 30\n"), {}, options);
  EXPECT_FALSE(run.has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(ChildProcess, AProgramThatQuitsWithoutReadingIsNoCrash) {
  const std::string input(std::size_t{1} << 20U, 'x');
  ChildOptions options;
  options.input = input;
  // Writing to a pipe whose reader has gone raises SIGPIPE, which by default would end the whole
  // test program.
  auto run = run_child(script("quits", "exit 0\n"), {}, options);
  ASSERT_TRUE(run.has_value()) << run.error();
  EXPECT_EQ(run->exit_status, 0);
  EXPECT_FALSE(run_child((dir_.path() / "missing").string(), {}, ChildOptions{}).has_value());
}

// Descriptors held the way a library may hold them: open, and not closed on exec.
class InheritableDescriptors {
 public:
  InheritableDescriptors() : file_(::open("/dev/null", O_RDONLY)) {
    // A failed pipe() leaves no descriptors to close, and the -1 values make both ok() and the
    // destructor see that.
    if (::pipe(pipe_.data()) != 0) pipe_ = {-1, -1};
  }
  ~InheritableDescriptors() {
    for (const int fd : {file_, pipe_[0], pipe_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  // A copy would close the same descriptor numbers a second time, perhaps after they had been
  // given to something else.
  InheritableDescriptors(const InheritableDescriptors&) = delete;
  InheritableDescriptors& operator=(const InheritableDescriptors&) = delete;
  bool ok() const { return file_ >= 0 && pipe_[0] >= 0; }

 private:
  int file_;
  std::array<int, 2> pipe_{};
};

// The descriptor numbers an `ls -l /proc/self/fd` lists, less the one it reads the folder by.
std::set<int> descriptors_in(const std::string& listing) {
  std::set<int> fds;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const auto arrow = line.find(" -> ");
    // Skips lines that describe no descriptor, such as the "total 0" at the top.
    if (arrow == std::string::npos) continue;
    const std::string target = line.substr(arrow + 4);
    if (target.starts_with("/proc/") && target.ends_with("/fd")) continue;
    // The number stands between the last space and the arrow: in "10:00 12 -> /dev/null" the
    // search backwards from the "2" finds the space before "12".
    const auto number = line.rfind(' ', arrow - 1) + 1;
    fds.insert(std::stoi(line.substr(number, arrow - number)));
  }
  return fds;
}

TEST_F(ChildProcess, ChildrenGetTheStandardStreamsAndNothingElse) {
  // Has to be open before the children start, or there would be nothing for them to inherit and
  // the test would prove nothing.
  const InheritableDescriptors held;
  ASSERT_TRUE(held.ok());

  ChildOptions capture;
  capture.capture_output = true;
  const auto run = run_child(script("tool", "exec ls -l /proc/self/fd\n"), {}, capture);
  ASSERT_TRUE(run.has_value()) << run.error();
  EXPECT_EQ(descriptors_in(run->output), (std::set<int>{0, 1, 2})) << run->output;

  const fs::path listing = file("opener-fds");
  // The listing is read as soon as the call returns, so this counts on start_detached waiting for
  // such a short program to end. With exec, `ls` takes the place of the shell and shows the
  // descriptors the script was given.
  const auto started = start_detached(
      script("opener", "exec ls -l /proc/self/fd > '" + listing.string() + "'\n"), {}, 10s);
  ASSERT_TRUE(started.has_value()) << started.error();
  const std::string listed = verdrift::testing::read_text(listing);
  EXPECT_EQ(descriptors_in(listed), (std::set<int>{0, 1, 2})) << listed;
}

// The one-letter state of a process, or nothing once it is gone.
std::optional<char> process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // The program name sits in parentheses and may itself contain spaces or a ")", so the last ")"
  // is the one that ends it. In "42 (sh) S 1" it is at index 6 and the state at index 8.
  const auto name_end = line.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= line.size()) return std::nullopt;
  return line[name_end + 2];
}

// A zombie still has its /proc entry but runs no more, so it counts as stopped.
bool is_running(pid_t pid) {
  const auto state = process_state(pid);
  return state.has_value() && *state != 'Z';
}

// A killed process is gone (or a zombie, where nothing reaps orphans) as soon as the system
// has delivered the signal; this waits for that, not for any time to pass.
bool stops(pid_t pid) {
  // Gives up after about ten seconds; the check after the loop then decides.
  for (int i = 0; i < 1000 && is_running(pid); ++i) std::this_thread::sleep_for(10ms);
  return !is_running(pid);
}

TEST_F(ChildProcess, AHungToolIsStoppedWithWhatItStarted) {
  const fs::path recorded = file("grandchild");
  // The script puts one sleep in the background, records its pid and then becomes a second sleep
  // through exec. Both would last a minute, so an early error means the default timeout struck,
  // and the background one must be gone as well.
  const auto run = run_child(
      script("hangs", "sleep 60 &\necho $! > '" + recorded.string() + "'\nexec sleep 60\n"), {},
      ChildOptions{});
  EXPECT_FALSE(run.has_value());
  // Written first thing; its absence would mean the tool never ran in two seconds.
  ASSERT_TRUE(fs::exists(recorded));
  const pid_t grandchild = std::stoi(verdrift::testing::read_text(recorded));
  EXPECT_TRUE(stops(grandchild));
  ::kill(grandchild, SIGKILL);
}

// Clipboard tools fork a child that serves the selection, and exit.
TEST_F(ChildProcess, WhatAToolLeavesRunningAfterANormalExitIsKept) {
  const fs::path recorded = file("grandchild");
  // The counterpart of the hung tool: the same background sleep, but the script exits by itself.
  // Its end must not take the sleep along, so the test has to kill that process itself.
  const auto run =
      run_child(script("serves", "sleep 60 &\necho $! > '" + recorded.string() + "'\nexit 0\n"), {},
                ChildOptions{});
  ASSERT_TRUE(run.has_value()) << run.error();
  EXPECT_EQ(run->exit_status, 0);
  const pid_t grandchild = std::stoi(verdrift::testing::read_text(recorded));
  EXPECT_TRUE(is_running(grandchild));
  ::kill(grandchild, SIGKILL);
}

// Changes the working folder for one test.
class ScopedWorkingFolder {
 public:
  explicit ScopedWorkingFolder(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  // A local of this type goes before the fixture's members do, so the process has left the
  // temporary folder by the time that folder is removed.
  ~ScopedWorkingFolder() { fs::current_path(previous_); }
  ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
  ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

 private:
  fs::path previous_;
};

TEST_F(ChildProcess, OnlyAbsoluteFoldersOfPathAreSearched) {
  fs::create_directories(file("here/sub"));
  fs::create_directories(file("bin"));
  script("here/stand-in-tool", "exit 0\n");
  script("here/sub/stand-in-tool", "exit 0\n");
  const std::string bin = file("bin").string();
  const std::string installed = script("bin/stand-in-tool", "exit 0\n");
  // Entered only after the scripts exist. Both decoys can now be reached by relative entries, one
  // through "." or an empty entry and one through "sub", so a search that followed such an entry
  // would find a real executable.
  const ScopedWorkingFolder in_here(file("here"));
  // A relative or empty entry is passed over without ending the search: "sub:" followed by the
  // absolute folder still finds the installed tool, not the decoy in sub.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {":", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"sub", std::nullopt},
      {"./sub:/nonexistent:", std::nullopt},
      {":" + bin, installed},
      {bin + ":", installed},
      {"sub:" + bin, installed},
  };
  for (const auto& [path, found] : cases) {
    const verdrift::testing::ScopedEnv variable("PATH", path.c_str());
    EXPECT_EQ(find_executable("stand-in-tool"), found) << "PATH=" << path;
  }
}

}  // namespace
}  // namespace verdrift::platform
