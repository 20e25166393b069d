#pragma once

#include <chrono>
#include <string>

namespace verdrift::app::common {

using WallClock = std::chrono::system_clock;

// How long ago something happened, coarse enough to read at a glance: "just now",
// "3 min ago", "2 h ago", "4 d ago". A moment in the future (the clock was set back) is
// "just now".
std::string age_text(WallClock::time_point when, WallClock::time_point now);

// "Retrieved 14:02 (3 min ago)", the time of day in the user's time zone.
std::string retrieved_text(WallClock::time_point when, WallClock::time_point now);

}  // namespace verdrift::app::common
