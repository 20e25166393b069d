#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace verdrift::logging {

inline constexpr std::size_t kExcerptBytes = 300;

// Outside text (a server's answer or header, a URL a host gave, a file's content) as it may
// stand in a log record: at most kExcerptBytes of it, cut between two characters and marked
// with the size it had, so that a hostile answer cannot fill the log with one line; control
// characters show as their pictures (ESC as ␛; C1 controls, invisible or direction-changing
// characters and bytes that are not UTF-8 as U+FFFD), so that reading the log cannot drive the
// reader's terminal.
std::string excerpt(std::string_view text);

// Outside text as it may stand in one line on the screen and in the log: C0 controls and DEL
// become their visible pictures (ESC shows as ␛, a line feed as ␊); C1 controls, invisible or
// direction-changing characters and malformed bytes become U+FFFD; and text beyond `max_bytes` is
// cut between two characters and ends with "…".
std::string visible_line(std::string_view text, std::size_t max_bytes);

}  // namespace verdrift::logging
