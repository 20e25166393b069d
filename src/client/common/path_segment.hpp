#pragma once

#include <string>
#include <string_view>

namespace verdrift::client {

// Percent-encodes everything except letters, digits, `-`, `_`, `.` and `~`, so the text
// stays one path segment whatever it holds (`/`, `?`, `#`, spaces, UTF-8).
std::string encode_path_segment(std::string_view text);

}  // namespace verdrift::client
