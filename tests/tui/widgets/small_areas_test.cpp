// Every widget must cope with areas too small for it, and with areas outside the buffer.
#include <gtest/gtest.h>

#include <functional>

#include "tui/widgets/big_text.hpp"
#include "tui/widgets/block.hpp"
#include "tui/widgets/clear.hpp"
#include "tui/widgets/list.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::tui::widgets {
namespace {

// Runs each of the 6 widgets through each of the 6 pairs of areas, with a new buffer every time.
TEST(WidgetsInTinyAreas, RenderWithoutCrashingOrWritingOutside) {
  const Block frame = Block::bordered().title(" Title ").title_bottom(Line("footer").centered());
  // The lambdas give widgets with different render() signatures one common shape. They hold frame
  // by reference, so it has to outlive the table.
  const std::vector<std::pair<const char*, std::function<void(Rect, Buffer&)>>> widgets = {
      {"Block", [&](Rect a, Buffer& b) { frame.render(a, b); }},
      {"Paragraph",
       [&](Rect a, Buffer& b) {
         Paragraph("some \u2B50 text").wrap().block(frame).scroll(3).render(a, b);
       }},
      {"Paragraph unwrapped",
       [&](Rect a, Buffer& b) { Paragraph(Line("\u65E5\u672C").centered()).render(a, b); }},
      {"List",
       [&](Rect a, Buffer& b) {
         ListState state;
         state.select(5);
         // Index 5 lies past both items, and the 4-column symbol is wider than the 3 columns that
         // a framed 5 by 5 area leaves.
         List({"a", "b"}).block(frame).highlight_symbol("\u2B50> ").render(a, b, state);
       }},
      {"Clear", [&](Rect a, Buffer& b) { Clear().render(a, b); }},
      {"BigText",
       [&](Rect a, Buffer& b) {
         // The 8 glyphs need 64 columns, far more than any area here.
         BigText({Line("Verdrift")}).alignment(Alignment::Center).render(a, b);
       }},
  };
  // Two pairs overlap in a single cell: (2, 2) in the fourth and (4, 4) in the last.
  const std::vector<std::pair<Rect, Rect>> cases = {
      // {buffer area, widget area}
      {{0, 0, 0, 0}, {0, 0, 0, 0}}, {{0, 0, 1, 1}, {0, 0, 1, 1}},
      {{0, 0, 1, 1}, {0, 0, 0, 0}}, {{0, 0, 3, 3}, {2, 2, 5, 5}},  // sticks out of the buffer
      {{0, 0, 3, 3}, {9, 9, 2, 2}},                                // entirely outside
      {{4, 4, 2, 2}, {0, 0, 5, 5}},                                // buffer away from the origin
  };
  for (const auto& [name, render] : widgets) {
    for (const auto& [buffer_area, area] : cases) {
      SCOPED_TRACE(std::string(name) + " in " + to_string(area) + " of " + to_string(buffer_area));
      Buffer buffer(buffer_area);
      render(area, buffer);
      // Rendering may change cells but not the buffer's own area or its number of cells.
      EXPECT_EQ(buffer.area(), buffer_area);
      EXPECT_EQ(buffer.content().size(), buffer_area.area());
    }
  }
}

}  // namespace
}  // namespace verdrift::tui::widgets
