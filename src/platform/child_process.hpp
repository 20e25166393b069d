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
// program still running then is killed. Standard error always goes to /dev/null. The error
// describes what went wrong, for the log.
tl::expected<ChildRun, std::string> run_child(const std::string& program,
                                              const std::vector<std::string>& arguments,
                                              const ChildOptions& options);

// The full path of an executable found on PATH, if any.
std::optional<std::string> find_executable(std::string_view name);

}  // namespace verdrift::platform
