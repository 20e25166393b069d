/*
 * Renders the searchable single-select list into a small in-memory buffer and compares the picture
 * row by row, then looks at the style of single cells. `draw` hands the widget a row count and a
 * callback; the widget asks for rows by their position in the filtered list, and the callback maps
 * that position to a service. Cells are addressed as column, row from zero, and a wide symbol
 * fills two columns, the second being a continuation cell.
 */
#include "app/verdrift_app/common/verdrift_single_select_list_with_search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/verdrift_app/common/styles.hpp"
#include "support/expect_lines.hpp"
#include "tui/widgets/block.hpp"

namespace verdrift::app::common {
namespace {

using tui::Buffer;
using tui::Rect;

// The star covers a symbol two columns wide; the numbers in `rows` are positions in this vector,
// so reordering it changes the expected pictures.
const std::vector<tui::Line> kServices = {
    tui::Line("\u2B50 orders"),
    tui::Line("payment-api"),
    tui::Line("Payments"),
};

// The owner filters; the widget shows the rows it is handed (`rows`, indices into kServices).
Buffer draw(std::string search_text, bool search_active, std::size_t selected,
            std::vector<std::size_t> rows = {0, 1, 2}) {
  // Nine rows are four for the search block and five for the list block, whose borders leave room
  // for exactly three services.
  Buffer buffer(Rect(0, 0, 28, 9));
  // Read before `rows` is moved into the callback, which then owns the indices; a moved-from
  // vector gives no dependable size.
  const std::size_t count = rows.size();
  VerdriftSingleSelectListWithSearch(
      {
          .search_block = tui::widgets::Block::bordered(),
          .list_block = tui::widgets::Block::bordered(),
          .search_text = std::move(search_text),
          .matching_rows = {count,
                            [rows = std::move(rows)](std::size_t i) { return kServices[rows[i]]; }},
          .selected_index = selected,
          .focused = true,
          .search_active = search_active,
      })
      .render(buffer.area(), buffer);
  return buffer;
}

TEST(VerdriftSingleSelectListWithSearch, EmptySearchShowsThePlaceholderAndEveryRow) {
  const Buffer buffer = draw("", false, 0);
  EXPECT_LINES(buffer, {
                           "┌──────────────────────────┐",
                           "│                          │",
                           "│ 🔍 Press \\ to search...  │",
                           "└──────────────────────────┘",
                           "┌──────────────────────────┐",
                           "│> ⭐ orders               │",
                           "│  payment-api             │",
                           "│  Payments                │",
                           "└──────────────────────────┘",
                       });
  // The magnifier takes columns 2 and 3; the placeholder is dimmed in the default colour.
  EXPECT_TRUE(buffer.at(3, 2).is_continuation());
  // Column 4 is the gap after the magnifier, so the text starts at column 5.
  EXPECT_EQ(buffer.at(5, 2).symbol, "P");
  EXPECT_TRUE(contains(buffer.at(5, 2).modifier, tui::Modifier::Dim));
  EXPECT_EQ(buffer.at(5, 2).fg, tui::Color{tui::colors::kReset});
  EXPECT_TRUE(buffer.at(4, 5).is_continuation());  // the star is two columns wide
}

TEST(VerdriftSingleSelectListWithSearch, ActiveSearchShowsItsTextOverTheMatchingRows) {
  // The list has one row, so position 0 is `kServices[1]`, payment-api.
  const Buffer buffer = draw("API", true, 0, {1});
  EXPECT_LINES(buffer, {
                           "┌──────────────────────────┐",
                           "│                          │",
                           "│ 🔍 API█                  │",
                           "└──────────────────────────┘",
                           "┌──────────────────────────┐",
                           "│> payment-api             │",
                           "│                          │",
                           "│                          │",
                           "└──────────────────────────┘",
                       });
  EXPECT_EQ(buffer.at(5, 2).fg, kHighlightGreen);
  EXPECT_FALSE(contains(buffer.at(5, 2).modifier, tui::Modifier::Dim));
  EXPECT_EQ(buffer.at(3, 5).fg, kFocusedGrey);  // green on grey, in reverse video
  EXPECT_EQ(buffer.at(3, 5).bg, kHighlightGreen);
}

TEST(VerdriftSingleSelectListWithSearch, SelectionCountsMatchingRows) {
  // Position 1 of {1, 2} is `kServices[2]`, Payments. Taken as an index into `kServices`, the same
  // 1 would mark payment-api instead.
  const Buffer buffer = draw("pay", false, 1, {1, 2});
  EXPECT_LINES(buffer, {
                           "┌──────────────────────────┐",
                           "│                          │",
                           "│ 🔍 pay█                  │",
                           "└──────────────────────────┘",
                           "┌──────────────────────────┐",
                           "│  payment-api             │",
                           "│> Payments                │",
                           "│                          │",
                           "└──────────────────────────┘",
                       });
  // The text and its bar stay visible when the search is inactive; the dimming tells the two
  // states apart.
  EXPECT_TRUE(contains(buffer.at(5, 2).modifier, tui::Modifier::Dim));
}

}  // namespace
}  // namespace verdrift::app::common
