/*
 * Hands a web address to the desktop's opener program: is_openable_url() decides whether it may
 * go, find_executable() looks the program up on PATH, and start_detached() gets the URL as a
 * single argument.
 */
#include "platform/browser.hpp"

#include <algorithm>

#include "platform/child_process.hpp"

namespace verdrift::platform {

namespace {

constexpr const char* kOpener = "xdg-open";

// Folds only `text`, so the prefix must already be in lower case.
bool starts_with_ignoring_case(std::string_view text, std::string_view lower_prefix) {
  if (text.size() < lower_prefix.size()) return false;
  return std::equal(lower_prefix.begin(), lower_prefix.end(), text.begin(), [](char want, char c) {
    return want == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  });
}

// Bytes above 0x7F fail whether char is signed or not: they are either negative or too large.
bool is_printable_ascii(char c) { return c > 0x20 && c < 0x7F; }

// A host name, an IPv4 address, an IPv6 literal in brackets, or user information before one.
bool starts_host(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '[';
}

}  // namespace

bool is_openable_url(std::string_view url) {
  std::size_t authority = 0;
  if (starts_with_ignoring_case(url, "https://")) {
    authority = 8;
  } else if (starts_with_ignoring_case(url, "http://")) {
    authority = 7;
  } else {
    return false;
  }
  if (authority == url.size() || !starts_host(url[authority])) return false;
  return std::all_of(url.begin(), url.end(), is_printable_ascii);
}

tl::expected<void, std::string> open_url(std::string_view url, std::chrono::milliseconds grace) {
  if (!is_openable_url(url))
    return tl::unexpected(std::string("Only http and https addresses can be opened"));
  const auto opener = find_executable(kOpener);
  if (!opener)
    return tl::unexpected(std::string("cannot start ") + kOpener + ": not found on PATH");
  auto started = start_detached(*opener, {std::string(url)}, grace);
  if (!started) return tl::unexpected(started.error());
  return {};
}

}  // namespace verdrift::platform
