/*
 * Checks parse_timestamp with two tables: texts that name one moment in different notations, and
 * texts that must give nullopt instead of a guessed time.
 */
#include "services/commit_diff/timestamp.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace verdrift::services::commit_diff {
namespace {

using std::chrono::sys_days;
using namespace std::chrono_literals;

// The forms the hosts send, each the same moment; and texts that are not one.
TEST(Timestamp, EveryFormTheHostsSendIsTheSameMoment) {
  // Offsets are subtracted to reach UTC: 08:31:02 at +01:00 and 02:31:02 at -05:00 are both
  // 07:31:02Z.
  const auto moment = sys_days{std::chrono::year{2026} / 12 / 10} + 7h + 31min + 2s;
  for (const std::string text :
       {"2026-12-10T07:31:02Z", "2026-12-10T08:31:02.000+01:00", "2026-12-10T08:31:02+0100",
        "2026-12-10T02:31:02-05:00", "2026-12-10T07:31:02.590Z", "2026-12-10 07:31:02Z"}) {
    const auto parsed = parse_timestamp(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    // Floored because one text carries .590 seconds, which would otherwise differ from the
    // whole-second moment.
    EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(*parsed), moment) << text;
  }
}

// Covers a missing zone, impossible dates, hour 24, an offset of 25 hours and trailing text.
TEST(Timestamp, AnythingElseIsNothing) {
  for (const std::string text :
       {"", "2026-12-10", "2026-12-10T07:31:02", "2026-13-10T07:31:02Z", "2026-02-30T07:31:02Z",
        "2026-12-10T24:00:00Z", "2026-12-10T07:31:02+25:00", "2026-12-10T07:31:02Zjunk",
        "2026-1-10T07:31:02Z", "-026-12-10T07:31:02Z", "1700000000"}) {
    EXPECT_EQ(parse_timestamp(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace verdrift::services::commit_diff
