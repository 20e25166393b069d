#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace verdrift::platform {

struct ChildRun {
  int exit_status = 0;
  std::string output;  // standard output, when captured
};

struct ChildOptions {
  std::string_view input;       // written to standard input, which is then closed
  bool capture_output = false;  // otherwise standard output goes to /dev/null
  std::size_t max_output = std::size_t{1} << 20U;
  std::chrono::milliseconds timeout{2000};
};

// Runs a program directly (never through a shell) and waits for it, at most `timeout`; a
// program still running then is killed, with everything it started (it runs in a process group
// of its own). What it leaves running after a normal exit is left alone: clipboard tools keep
// a child serving the selection. Standard error always goes to /dev/null, and no descriptor
// but the standard streams is passed on. The error describes what went wrong, for the log.
tl::expected<ChildRun, std::string> run_child(const std::string& program,
                                              const std::vector<std::string>& arguments,
                                              const ChildOptions& options);

// Starts a program (full path) directly (never through a shell), in a session of its own
// with standard input, output and error on /dev/null and no other descriptor, so that it can
// neither read nor draw on our terminal. Waits up to `grace` for it: an exit within that time with
// a non-zero status is an error; a program still running then is left to run and reaped when it
// ends. The error describes what went wrong.
tl::expected<void, std::string> start_detached(const std::string& program,
                                               const std::vector<std::string>& arguments,
                                               std::chrono::milliseconds grace);

// The full path of an executable found in an absolute folder of PATH, if any; relative
// entries (an empty one stands for the working folder) are passed over.
std::optional<std::string> find_executable(std::string_view name);

}  // namespace verdrift::platform
