/*
 * Draws a list with one highlighted row and checks which rows are visible and how the highlight
 * looks. The list gets its rows and the highlight's index anew for each draw and keeps no scroll
 * offset between draws; the first visible row follows from the index and the height. Out of range
 * indices and an empty list are covered too.
 */
#include "app/verdrift_app/common/verdrift_single_select_list.hpp"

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

// The row number is in the text, so an expected drawing shows directly where the visible window
// starts.
std::vector<tui::Line> rows(int count) {
  std::vector<tui::Line> out;
  for (int i = 0; i < count; ++i) out.emplace_back("row " + std::to_string(i));
  return out;
}

void render(const VerdriftSingleSelectList& list, Buffer& buffer) {
  list.render(buffer.area(), buffer);
}

TEST(VerdriftSingleSelectList, ScrollsJustFarEnoughToShowTheHighlight) {
  Buffer buffer(Rect(0, 0, 12, 6));
  // Four rows fit between the borders. For index 6 to be the last of them, the first is 6 - 4 + 1
  // = 3.
  render(VerdriftSingleSelectList(tui::widgets::Block::bordered(), rows(10), 6, true), buffer);
  EXPECT_LINES(buffer, {
                           "┌──────────┐",
                           "│  row 3   │",
                           "│  row 4   │",
                           "│  row 5   │",
                           "│> row 6   │",
                           "└──────────┘",
                       });
  // Columns 1 to 10 are the whole width inside the frame, so the highlight must also cover the ">
  // " mark and the blanks after the text.
  for (std::uint16_t x = 1; x <= 10; ++x) {
    const auto& cell = buffer.at(x, 4);
    // Green on grey through reverse video, which stays when colours are dropped.
    EXPECT_EQ(cell.fg, kFocusedGrey) << x;
    EXPECT_EQ(cell.bg, kHighlightGreen) << x;
    EXPECT_EQ(cell.modifier, tui::Modifier::Bold | tui::Modifier::Reversed) << x;
    EXPECT_EQ(buffer.at(x, 3).bg, tui::Color{tui::colors::kReset}) << x;  // a plain row
    EXPECT_EQ(buffer.at(x, 3).modifier, tui::Modifier::None) << x;
  }
}

TEST(VerdriftSingleSelectList, HighlightStartsAtTheTopWhenItFits) {
  Buffer buffer(Rect(0, 0, 12, 6));
  // Index 1 is already among the first four rows, so the list does not scroll and leaves rows
  // below the highlight.
  render(VerdriftSingleSelectList(tui::widgets::Block::bordered(), rows(10), 1, false), buffer);
  EXPECT_LINES(buffer, {
                           "┌──────────┐",
                           "│  row 0   │",
                           "│> row 1   │",
                           "│  row 2   │",
                           "│  row 3   │",
                           "└──────────┘",
                       });
  // Green on grey again, but stored directly: the focused list stores the two colours swapped and
  // adds reverse video.
  EXPECT_EQ(buffer.at(3, 2).bg, kUnfocusedGrey);
  EXPECT_EQ(buffer.at(3, 2).fg, kHighlightGreen);
  EXPECT_EQ(buffer.at(3, 2).modifier, tui::Modifier::Bold) << "only the focused list's reverses";
}

TEST(VerdriftSingleSelectList, HighlightPastTheEndMarksTheLastRow) {
  Buffer buffer(Rect(0, 0, 10, 5));
  // Three rows have indices 0 to 2, so 3 is just past the end and is capped at 2.
  render(VerdriftSingleSelectList(tui::widgets::Block::bordered(), rows(3), 3, true), buffer);
  EXPECT_LINES(buffer, {
                           "┌────────┐",
                           "│  row 0 │",
                           "│  row 1 │",
                           "│> row 2 │",
                           "└────────┘",
                       });
  EXPECT_EQ(buffer.at(4, 3).fg, kFocusedGrey);

  Buffer far(Rect(0, 0, 10, 4));
  // The cap comes before scrolling: 1000 becomes 2, and with two visible rows the first is 2 - 2 +
  // 1 = 1. Scrolling by the raw index would leave the list blank.
  render(VerdriftSingleSelectList(tui::widgets::Block::bordered(), rows(3), 1000, true), far);
  EXPECT_LINES(far, {
                        "┌────────┐",
                        "│  row 1 │",
                        "│> row 2 │",
                        "└────────┘",
                    });
}

TEST(VerdriftSingleSelectList, EmptyListDrawsOnlyItsFrame) {
  Buffer buffer(Rect(0, 0, 10, 4));
  // Index 0 is not a valid row of an empty list, so neither the "> " mark nor the highlight's
  // background may appear.
  render(VerdriftSingleSelectList(tui::widgets::Block::bordered().title(tui::Line("Items")), {}, 0,
                                  true),
         buffer);
  EXPECT_LINES(buffer, {
                           "┌Items───┐",
                           "│        │",
                           "│        │",
                           "└────────┘",
                       });
  for (std::uint16_t x = 1; x < 9; ++x)
    EXPECT_EQ(buffer.at(x, 1).bg, tui::Color{tui::colors::kReset});
}

TEST(VerdriftSingleSelectList, LongRowsAreCutAtTheFrame) {
  Buffer buffer(Rect(0, 0, 10, 3));
  // Eight columns fit inside, and "> " takes two of them, which leaves six for "paymen". The text
  // is cut without an ellipsis and does not overwrite the border.
  render(VerdriftSingleSelectList(tui::widgets::Block::bordered(),
                                  {tui::Line("payments-service-api")}, 0, true),
         buffer);
  EXPECT_LINES(buffer, {
                           "┌────────┐",
                           "│> paymen│",
                           "└────────┘",
                       });
}

}  // namespace
}  // namespace verdrift::app::common
