/*
 * Rebuilds the text grapheme by grapheme from the cell symbols the interface draws, copying a
 * grapheme that is just a line feed unchanged under Keep.
 */
#include "cli/visible_text.hpp"

#include "tui/text.hpp"

namespace verdrift::cli {

std::string visible_text(std::string_view text, LineFeeds line_feeds) {
  std::string out;
  out.reserve(text.size());
  for (const tui::Grapheme& grapheme : tui::graphemes(text)) {
    if (line_feeds == LineFeeds::Keep && grapheme.text == "\n") {
      out.push_back('\n');
    } else {
      out.append(tui::cell_symbol(grapheme.text));
    }
  }
  return out;
}

}  // namespace verdrift::cli
