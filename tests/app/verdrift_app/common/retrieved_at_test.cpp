/*
 * Checks how the age of retrieved data is worded, alone and after the time of day.
 */
#include "app/verdrift_app/common/retrieved_at.hpp"

#include <gtest/gtest.h>

#include "platform/local_time.hpp"

namespace verdrift::app::common {
namespace {

using namespace std::chrono_literals;

TEST(RetrievedAt, AgesAreCoarseAndNeverNegative) {
  // A fixed instant keeps the cases independent of the current clock.
  const WallClock::time_point at = WallClock::time_point{} + 1000h;
  const struct {
    WallClock::duration elapsed;
    const char* text;
  } cases[] = {
      {0s, "just now"},    {59s, "just now"},
      {60s, "1 min ago"},  {59min + 59s, "59 min ago"},
      {60min, "1 h ago"},  {23h + 59min, "23 h ago"},
      {24h, "1 d ago"},    {24h * 9, "9 d ago"},
      {-5min, "just now"},
  };
  // Units are rounded down: 59 min 59 s is still "59 min ago". A negative age, as after a clock
  // change, reads "just now".
  for (const auto& c : cases) {
    EXPECT_EQ(age_text(at, at + c.elapsed), c.text)
        << std::chrono::duration_cast<std::chrono::seconds>(c.elapsed).count() << " s";
  }
}

TEST(RetrievedAt, NamesTheTimeOfDayAndTheAge) {
  const WallClock::time_point at = WallClock::time_point{} + 1000h;
  // The expected time comes from the same platform call, so the local time zone does not matter.
  EXPECT_EQ(retrieved_text(at, at + 3min),
            "Retrieved " + platform::local_time_of_day(at) + " (3 min ago)");
}

}  // namespace
}  // namespace verdrift::app::common
