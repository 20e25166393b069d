#pragma once

#include <chrono>
#include <string>

namespace verdrift::platform {

// "HH:MM" of a moment in the user's time zone.
std::string local_time_of_day(std::chrono::system_clock::time_point when);

// "YYYY-MM-DD HH:MM" of a moment in the user's time zone.
std::string local_date_and_time(std::chrono::system_clock::time_point when);

}  // namespace verdrift::platform
