/*
 * Both public functions pass a pattern to local_format, which turns the moment into whole seconds,
 * then local calendar fields, then text, or returns a placeholder of the usual width when the
 * conversion fails.
 */
#ifndef _WIN32

#include <time.h>

#include <array>
#include <ctime>

#include "platform/local_time.hpp"

namespace verdrift::platform {

namespace {

std::string local_format(std::chrono::system_clock::time_point when, const char* format,
                         const char* unknown) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return unknown;
  // The longer pattern needs 16 characters for a four-digit year.
  std::array<char, 32> text{};
  const std::size_t written = std::strftime(text.data(), text.size(), format, &local);
  return std::string(text.data(), written);
}

}  // namespace

std::string local_time_of_day(std::chrono::system_clock::time_point when) {
  return local_format(when, "%H:%M", "--:--");
}

std::string local_date_and_time(std::chrono::system_clock::time_point when) {
  return local_format(when, "%Y-%m-%d %H:%M", "---------- --:--");
}

}  // namespace verdrift::platform

#endif
