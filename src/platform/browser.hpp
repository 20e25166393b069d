#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace verdrift::platform {

// An absolute http:// or https:// URL (scheme in any case) with a host, made of printable
// ASCII only: no spaces, no control characters, nothing that is not percent-encoded.
bool is_openable_url(std::string_view url);

// How long `open_url` waits for the opener to report a failure; openers hand the URL to the
// browser and return at once.
inline constexpr std::chrono::milliseconds kOpenerGrace{1000};

// Opens the URL in the user's browser with the xdg-open of an absolute folder of PATH,
// started directly in a session of its own with every standard stream on /dev/null, so that
// a terminal browser cannot take over our screen. Refuses any other URL before starting
// anything. The error is a one-line description for the user: the URL refused, the opener
// missing or failing.
tl::expected<void, std::string> open_url(std::string_view url,
                                         std::chrono::milliseconds grace = kOpenerGrace);

}  // namespace verdrift::platform
