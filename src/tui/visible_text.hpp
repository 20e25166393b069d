#pragma once

#include <string>
#include <string_view>

namespace verdrift::tui {

// Text from a host or a configuration file made safe to print, paste or copy: every cluster
// becomes what a cell would show for it (see `cell_symbol`: ESC shows as ␛; a bidirectional
// override, a zero-width space or a joiner that joins nothing as U+FFFD), so a copied title can
// neither end a bracketed paste nor disguise itself. Line feeds and tabs are kept only when
// asked for.
enum class LineFeeds { Keep, Show };
enum class Tabs { Keep, Show };
std::string visible_text(std::string_view text, LineFeeds line_feeds = LineFeeds::Show,
                         Tabs tabs = Tabs::Show);

}  // namespace verdrift::tui
