#ifndef _WIN32

#include <time.h>

#include <array>
#include <ctime>

#include "platform/local_time.hpp"

namespace verdrift::platform {

std::string local_time_of_day(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return "--:--";
  std::array<char, 8> text{};
  const std::size_t written = std::strftime(text.data(), text.size(), "%H:%M", &local);
  return std::string(text.data(), written);
}

}  // namespace verdrift::platform

#endif
