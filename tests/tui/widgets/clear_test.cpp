/*
 * Checks that clearing an area resets its cells and leaves the surroundings styled as before.
 */
#include "tui/widgets/clear.hpp"

#include <gtest/gtest.h>

#include "support/expect_lines.hpp"
#include "tui/widgets/block.hpp"

namespace verdrift::tui::widgets {
namespace {

TEST(ClearRender, ErasesTextStylesAndHalvesOfWideGraphemes) {
  Buffer buffer(Rect{0, 0, 6, 3});
  for (std::uint16_t y = 0; y < 3; ++y)
    buffer.set_string(0, y, "a\u2B50\u2B50b", Style{}.set_bg(NamedColor::Blue));
  // Columns 2 and 3 hold one half of each star, so the other halves in columns 1 and 4 turn blank
  // too.
  Clear().render({2, 1, 2, 1}, buffer);
  EXPECT_LINES(buffer, {"a\u2B50\u2B50b", "a    b", "a\u2B50\u2B50b"});
  EXPECT_EQ(buffer.at(2, 1), Cell{});
  EXPECT_EQ(buffer.at(1, 1).bg, Color{NamedColor::Blue});  // outside the cleared area
}

}  // namespace
}  // namespace verdrift::tui::widgets
