/*
 * Rebuilds a string cluster by cluster, replacing each with the symbol a cell would show, except
 * line feeds and tabs the caller chose to keep.
 */
#include "tui/visible_text.hpp"

#include "tui/text.hpp"

namespace verdrift::tui {

std::string visible_text(std::string_view text, LineFeeds line_feeds, Tabs tabs) {
  std::string out;
  out.reserve(text.size());
  for (const Grapheme& grapheme : graphemes(text)) {
    if ((line_feeds == LineFeeds::Keep && grapheme.text == "\n") ||
        (tabs == Tabs::Keep && grapheme.text == "\t")) {
      out.append(grapheme.text);
    } else {
      out.append(cell_symbol(grapheme.text));
    }
  }
  return out;
}

}  // namespace verdrift::tui
