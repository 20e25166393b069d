#pragma once

#include <string>
#include <string_view>

namespace verdrift::cli {

// Text from a host or a configuration file made safe to print on a terminal: control
// characters become their visible stand-ins (ESC shows as ␛) and malformed bytes become
// U+FFFD, as the interface draws them. Line feeds are kept only when asked for.
enum class LineFeeds { Keep, Show };
std::string visible_text(std::string_view text, LineFeeds line_feeds = LineFeeds::Show);

}  // namespace verdrift::cli
