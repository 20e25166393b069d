/*
 * Draws an info block and checks how it breaks lines and that its green frame leaves the text's
 * own colours alone.
 */
#include "app/verdrift_app/common/info_block.hpp"

#include <gtest/gtest.h>

#include "app/verdrift_app/common/styles.hpp"
#include "support/expect_lines.hpp"

namespace verdrift::app::common {
namespace {

TEST(InfoBlock, WrapsLongLinesAtWordsAndKeepsLeadingSpaces) {
  // Inside the frame 14 columns remain: "Start the discovery" needs 19 and breaks before its last
  // word, and so does "discovery process." with 18.
  tui::Buffer buffer(tui::Rect(0, 0, 16, 7));
  InfoBlock({tui::Line("Start the discovery process."), tui::Line(),
             tui::Line::styled("  indented", tui::Style{}.set_fg(tui::NamedColor::LightRed))})
      .render(buffer.area(), buffer);
  EXPECT_LINES(buffer, {
                           "┌Info──────────┐",
                           "│Start the     │",
                           "│discovery     │",
                           "│process.      │",
                           "│              │",
                           "│  indented    │",
                           "└──────────────┘",
                       });
  EXPECT_EQ(buffer.at(0, 0).fg, kFocusGreen);
  EXPECT_EQ(buffer.at(15, 6).fg, kFocusGreen);
  // Column 3 is the "i", after the border and the two kept spaces.
  EXPECT_EQ(buffer.at(3, 5).fg, tui::Color{tui::NamedColor::LightRed});
  EXPECT_EQ(buffer.at(1, 1).fg, tui::Color{tui::colors::kReset});
}

}  // namespace
}  // namespace verdrift::app::common
