/*
 * Draws single buttons into small buffers and checks characters and colours. The two flags act
 * apart from each other: the first, focus, colours the frame, and the second, enabled, colours the
 * caption.
 */
#include "app/verdrift_app/common/button.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app/verdrift_app/common/styles.hpp"
#include "support/expect_lines.hpp"

namespace verdrift::app::common {
namespace {

TEST(Button, FocusedAndDisabledShowsAGreenFrameAroundADarkGreyCaption) {
  tui::Buffer buffer(tui::Rect(0, 0, 12, 3));
  Button("Save", true, false).render(buffer.area(), buffer);
  EXPECT_LINES(buffer, {
                           "┌──────────┐",
                           "│   Save   │",
                           "└──────────┘",
                       });
  // Three corners, the left side and the bottom edge stand for the whole frame.
  const std::vector<tui::Position> frame = {{0, 0}, {11, 0}, {0, 1}, {11, 2}, {5, 2}};
  for (const auto& p : frame) EXPECT_EQ(buffer.at(p.x, p.y).fg, kFocusGreen) << p.x << "," << p.y;
  // Column 4 holds the "S", the first letter of the centred caption.
  EXPECT_EQ(buffer.at(4, 1).fg, tui::Color{tui::NamedColor::DarkGray});
  EXPECT_EQ(buffer.at(4, 1).modifier, tui::Modifier::None);
}

TEST(Button, UnfocusedAndEnabledShowsADefaultFrameAroundAWhiteCaption) {
  tui::Buffer buffer(tui::Rect(0, 0, 12, 3));
  Button("Next", false, true).render(buffer.area(), buffer);
  EXPECT_LINES(buffer, {
                           "┌──────────┐",
                           "│   Next   │",
                           "└──────────┘",
                       });
  // Reset leaves the colour to the terminal.
  EXPECT_EQ(buffer.at(0, 0).fg, tui::Color{tui::colors::kReset});
  EXPECT_EQ(buffer.at(4, 1).fg, tui::Color{tui::NamedColor::White});
  EXPECT_EQ(buffer.at(4, 1).modifier, tui::Modifier::None);
}

TEST(Button, LongCaptionIsNotWrapped) {
  tui::Buffer buffer(tui::Rect(0, 0, 10, 4));
  // The frame leaves 8 columns and 2 rows for a caption of 16 characters. Were it wrapped,
  // "discovery!" would show up in the second row, which has to stay blank.
  Button("Start discovery!", false, true).render(buffer.area(), buffer);
  const auto rows = testing::buffer_lines(buffer);
  EXPECT_EQ(rows[2], "│        │");
  EXPECT_EQ(rows[3], "└────────┘");
}

}  // namespace
}  // namespace verdrift::app::common
