/*
 * Draws a framed one-line text field and checks the visible part of the text and the cursor mark.
 * The cursor is a cell in reverse video and does not appear in the text of a row, so a helper
 * collects the reversed columns.
 */
#include "app/verdrift_app/common/text_area_field.hpp"

#include <gtest/gtest.h>

#include "app/verdrift_app/common/styles.hpp"
#include "support/expect_lines.hpp"

namespace verdrift::app::common {
namespace {

// Returns the columns in ascending order, and none when the row has no cursor. Columns are counted
// from 0, so the buffer must start at column 0.
std::vector<std::uint16_t> reversed_columns(const tui::Buffer& buffer, std::uint16_t y) {
  std::vector<std::uint16_t> columns;
  for (std::uint16_t x = 0; x < buffer.area().width; ++x) {
    if (contains(buffer.at(x, y).modifier, tui::Modifier::Reversed)) columns.push_back(x);
  }
  return columns;
}

TEST(TextAreaField, FocusedFieldScrollsToKeepTheCursorVisible) {
  // The text has 33 characters with the cursor behind the last one. Of the 18 columns inside, the
  // cursor needs one, so the last 17 characters show and the cursor is at column 1 + 17 = 18.
  const states::TextAreaState state("https://gitlab.example.com/api/v4", false);
  tui::Buffer buffer(tui::Rect(0, 0, 20, 3));
  TextAreaField("Base URL", state, true).render(buffer.area(), buffer);
  EXPECT_LINES(buffer, {
                           "┌Base URL──────────┐",
                           "│xample.com/api/v4 │",
                           "└──────────────────┘",
                       });
  EXPECT_EQ(reversed_columns(buffer, 1), std::vector<std::uint16_t>{18});
  EXPECT_EQ(buffer.at(0, 0).fg, kFocusGreen);
  EXPECT_EQ(buffer.at(19, 2).fg, kFocusGreen);
  EXPECT_EQ(buffer.at(1, 1).fg, tui::Color{tui::colors::kReset});
}

TEST(TextAreaField, HiddenCursorShowsNoMarkAndDefaultFrame) {
  const states::TextAreaState state("https://gitlab.com/api", true);  // 22 characters
  tui::Buffer buffer(tui::Rect(0, 0, 26, 3));
  TextAreaField("Repository base URL", state, false).render(buffer.area(), buffer);
  EXPECT_LINES(buffer, {
                           "┌Repository base URL─────┐",
                           "│https://gitlab.com/api  │",
                           "└────────────────────────┘",
                       });
  EXPECT_TRUE(reversed_columns(buffer, 1).empty());
  EXPECT_EQ(buffer.at(0, 0).fg, tui::Color{tui::colors::kReset});
}

TEST(TextAreaField, CursorOnATwoColumnCharacterMarksBothCells) {
  states::TextAreaState state("\u00E9t\u00E9 \u65E5\u672C", false);
  // Each step moves by one character, whatever its bytes or columns. Four one-column characters
  // precede the cursor then, so it starts at column 1 + 4 = 5 and also covers 6.
  state.move_cursor_left();
  state.move_cursor_left();  // on 日
  tui::Buffer buffer(tui::Rect(0, 0, 12, 3));
  TextAreaField("Name", state, true).render(buffer.area(), buffer);
  EXPECT_LINES(buffer, {
                           "┌Name──────┐",
                           "│\u00E9t\u00E9 \u65E5\u672C  │",
                           "└──────────┘",
                       });
  EXPECT_EQ(reversed_columns(buffer, 1), (std::vector<std::uint16_t>{5, 6}));
}

}  // namespace
}  // namespace verdrift::app::common
