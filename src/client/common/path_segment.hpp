#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace verdrift::client {

// Percent-encodes everything except letters, digits, `-`, `_`, `.` and `~`, so the text
// stays one path segment whatever it holds (`/`, `?`, `#`, spaces, UTF-8). Nothing for `.`
// and `..`: servers take them as steps through the path (encoded or not), so a name from a
// host could send the next authenticated request elsewhere. Git refuses such names anyway.
std::optional<std::string> encode_path_segment(std::string_view text);

// The log text of a request refused for such a segment.
inline constexpr const char* kDotSegmentRefused =
    "Refusing a request whose path would hold a `.` or `..` segment";

}  // namespace verdrift::client
