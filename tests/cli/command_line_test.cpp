/*
 * Runs a table of argument lists through parse_command_line and compares each result with the
 * expected command or the exact usage message. The first argument picks the mode, and a first word
 * that is not recognised starts the interface. Options are checked strictly only after "report",
 * where the remaining plain words are service names.
 */
#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verdrift::cli {
namespace {

struct ParseCase {
  std::vector<std::string_view> arguments;
  tl::expected<Command, UsageError> expected;
};

// Wraps the message as the error side, so a table row can hold a command or an error in the same
// field.
tl::expected<Command, UsageError> usage(std::string message) {
  return tl::unexpected(UsageError{std::move(message)});
}

TEST(ParseCommandLine, CommandsOptionsAndUsageErrors) {
  using F = ReportFormat;
  // A repeated --format takes the last value, and after "--" even "--format" is a service name. An
  // empty value, as in "--format=", counts as an unknown format, while a missing one has its own
  // message. Format names are case-sensitive.
  const std::vector<ParseCase> cases = {
      {{}, RunInterface{}},
      // Arguments the interface does not know are ignored, as they always were.
      {{"--verbose"}, RunInterface{}},
      {{"reports", "--format", "xml"}, RunInterface{}},
      {{"--help"}, ShowHelp{}},
      {{"-h"}, ShowHelp{}},
      {{"--version"}, ShowVersion{}},
      {{"--version", "--help"}, ShowVersion{}},
      {{"report"}, RunReport{F::Text, {}}},
      {{"report", "--format", "markdown"}, RunReport{F::Markdown, {}}},
      {{"report", "--format=json", "billing", "Orders"}, RunReport{F::Json, {"billing", "Orders"}}},
      {{"report", "billing", "--format", "text", "ledger"},
       RunReport{F::Text, {"billing", "ledger"}}},
      {{"report", "--format", "json", "--format", "text"}, RunReport{F::Text, {}}},
      {{"report", "--", "-odd-name", "--format"}, RunReport{F::Text, {"-odd-name", "--format"}}},
      {{"report", "billing", "--help"}, ShowHelp{}},
      {{"report", "--format"}, usage("--format needs a value: text, markdown or json")},
      {{"report", "--format", "xml"}, usage("unknown format 'xml': use text, markdown or json")},
      {{"report", "--format="}, usage("unknown format '': use text, markdown or json")},
      {{"report", "--format", "JSON"}, usage("unknown format 'JSON': use text, markdown or json")},
      {{"report", "-v"}, usage("unknown option '-v'")},
      {{"report", "--formats=json"}, usage("unknown option '--formats=json'")},
  };
  for (const auto& c : cases) {
    std::string label;
    for (auto word : c.arguments) label += std::string(word) + " ";
    EXPECT_EQ(parse_command_line(c.arguments), c.expected) << label;
  }
}

}  // namespace
}  // namespace verdrift::cli
