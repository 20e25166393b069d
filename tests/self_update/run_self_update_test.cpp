#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "self_update/self_update.hpp"
#include "support/temp_dir.hpp"

namespace verdrift::self_update {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using testing::read_text;
using testing::TempDir;

// Runs the real program without a terminal (it stops where it would take the terminal
// over) and returns its log lines.
std::vector<std::string> log_of_run(const TempDir& dir, const std::string& environment) {
  const std::string command = "cd '" + dir.path().string() + "' && env -u " +
                              kNoSelfUpdateVariable + " " + environment + " '" + VERDRIFT_BINARY +
                              "' </dev/null >/dev/null 2>&1";
  static_cast<void>(std::system(command.c_str()));
  std::vector<std::string> lines;
  std::istringstream log(read_text(dir.path() / "verdrift.log"));
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

TEST(RunSelfUpdate, IsTheFirstRecordOfTheProgramAndNeverStopsIt) {
  struct Case {
    const char* environment;
    const char* first_record;
  };
  const std::vector<Case> cases = {
      {"VERDRIFT_NO_SELF_UPDATE=1",
       ".* info utils::self_update self_update.cpp:[0-9]+ Self update skipped: "
       "VERDRIFT_NO_SELF_UPDATE is set"},
      // This build has no release key or no releases host to reach: either way a warning.
      {"VERDRIFT_RELEASES_URL=http://127.0.0.1:1",
       ".* warning verdrift main.cpp:[0-9]+ Self update failed: .+"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    TempDir dir;
    const auto lines = log_of_run(dir, c.environment);
    ASSERT_GE(lines.size(), 2U);
    EXPECT_THAT(lines[0], MatchesRegex(c.first_record));
    EXPECT_THAT(lines[1], HasSubstr("Verdrift started!"));
  }
}

}  // namespace
}  // namespace verdrift::self_update
