/*
 * Turns the words after the program's name into one Command or a UsageError, without printing or
 * exiting itself. The first word alone picks the command, and the words after it are parsed only
 * for `report`, in a loop that fills a RunReport and returns early on a help option or an error.
 * So an unknown first word opens the interface, while an unknown option after `report` is an
 * error.
 */
#include "cli/command_line.hpp"

#include <optional>

namespace verdrift::cli {

namespace {

constexpr std::string_view kFormatOption = "--format";

std::optional<ReportFormat> format_named(std::string_view name) {
  if (name == "text") return ReportFormat::Text;
  if (name == "markdown") return ReportFormat::Markdown;
  if (name == "json") return ReportFormat::Json;
  return std::nullopt;
}

tl::expected<ReportFormat, UsageError> parse_format(std::string_view value) {
  if (auto format = format_named(value)) return *format;
  return tl::unexpected(
      UsageError{"unknown format '" + std::string(value) + "': use text, markdown or json"});
}

tl::expected<Command, UsageError> parse_report(std::span<const std::string_view> arguments) {
  RunReport report;
  // Set by `--` and not cleared again, so `report -- --help` asks for a service named `--help`.
  bool names_only = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (names_only || !argument.starts_with('-')) {
      report.names.emplace_back(argument);
    } else if (argument == "--") {
      names_only = true;
    } else if (argument == "--help" || argument == "-h") {
      return ShowHelp{};
    } else if (argument == kFormatOption) {
      // As the last word, `--format` would otherwise make arguments[++i] read past the end of the
      // span.
      if (i + 1 == arguments.size()) {
        return tl::unexpected(UsageError{"--format needs a value: text, markdown or json"});
      }
      // The increment consumes the value, which would otherwise be taken for a name on the next
      // pass.
      auto format = parse_format(arguments[++i]);
      if (!format) return tl::unexpected(format.error());
      report.format = *format;
    } else if (argument.starts_with("--format=")) {
      // The + 1 skips the equals sign: `--format=json` is cut at 8 + 1 = 9 and leaves `json`.
      auto format = parse_format(argument.substr(kFormatOption.size() + 1));
      if (!format) return tl::unexpected(format.error());
      report.format = *format;
    } else {
      return tl::unexpected(UsageError{"unknown option '" + std::string(argument) + "'"});
    }
  }
  return report;
}

}  // namespace

tl::expected<Command, UsageError> parse_command_line(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return RunInterface{};
  const std::string_view first = arguments.front();
  if (first == "--help" || first == "-h") return ShowHelp{};
  if (first == "--version") return ShowVersion{};
  if (first == "report") return parse_report(arguments.subspan(1));
  return RunInterface{};
}

}  // namespace verdrift::cli
