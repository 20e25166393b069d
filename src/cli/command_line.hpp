#pragma once

#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <variant>
#include <vector>

namespace verdrift::cli {

enum class ReportFormat { Text, Markdown, Json };

// The full-screen interface: no arguments, or arguments it does not know (they are ignored).
struct RunInterface {
  friend bool operator==(const RunInterface&, const RunInterface&) = default;
};
struct ShowHelp {
  friend bool operator==(const ShowHelp&, const ShowHelp&) = default;
};
struct ShowVersion {
  friend bool operator==(const ShowVersion&, const ShowVersion&) = default;
};
// `verdrift report`: the differences of the named services (all when none is named).
struct RunReport {
  ReportFormat format = ReportFormat::Text;
  std::vector<std::string> names;
  friend bool operator==(const RunReport&, const RunReport&) = default;
};

using Command = std::variant<RunInterface, ShowHelp, ShowVersion, RunReport>;

// A command line that asks for something in a way we cannot follow; the message is one line.
struct UsageError {
  std::string message;
  friend bool operator==(const UsageError&, const UsageError&) = default;
};

// `arguments` are the words after the program's name.
tl::expected<Command, UsageError> parse_command_line(std::span<const std::string_view> arguments);

}  // namespace verdrift::cli
