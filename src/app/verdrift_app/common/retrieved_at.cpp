/*
 * Formats a moment as a coarse age and as a local time followed by that age. The caller passes the
 * current time in, so the result does not read the clock.
 */
#include "app/verdrift_app/common/retrieved_at.hpp"

#include "platform/local_time.hpp"

namespace verdrift::app::common {

std::string age_text(WallClock::time_point when, WallClock::time_point now) {
  constexpr std::chrono::minutes::rep kHour = 60;
  constexpr std::chrono::minutes::rep kDay = 24 * kHour;
  // Whole units are kept and the rest dropped: 119 minutes gives "1 h ago".
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(now - when).count();
  if (minutes < 1) return "just now";
  if (minutes < kHour) return std::to_string(minutes) + " min ago";
  if (minutes < kDay) return std::to_string(minutes / kHour) + " h ago";
  return std::to_string(minutes / kDay) + " d ago";
}

std::string retrieved_text(WallClock::time_point when, WallClock::time_point now) {
  return "Retrieved " + platform::local_time_of_day(when) + " (" + age_text(when, now) + ")";
}

}  // namespace verdrift::app::common
