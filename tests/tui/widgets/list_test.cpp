/*
 * Checks which rows a list shows and how it marks the selected one. Each test draws through draw()
 * with a ListState that render() both reads and changes: it moves the offset to bring the
 * selection into view and corrects a selection past the end. Drawing again with the same state
 * therefore continues from the previous window.
 */
#include "tui/widgets/list.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/expect_lines.hpp"

namespace verdrift::tui::widgets {
namespace {

const Style kHighlight =
    Style{}.set_fg(colors::rgb(129, 199, 132)).set_bg(colors::rgb(97, 97, 97)).add(Modifier::Bold);

List numbered(std::size_t count) {
  std::vector<ListItem> items;
  for (std::size_t i = 0; i < count; ++i) items.emplace_back("item " + std::to_string(i));
  return List(std::move(items)).highlight_symbol("> ").highlight_style(kHighlight);
}

Buffer draw(const List& list, Rect area, ListState& state) {
  Buffer buffer(area);
  list.render(area, buffer, state);
  return buffer;
}

TEST(ListRender, ScrollsJustEnoughToShowTheHighlight) {
  ListState state;
  state.select(6);
  // With 4 rows, the selection becomes the last visible row: offset 6 - 3 = 3.
  EXPECT_LINES(draw(numbered(10), {0, 0, 8, 4}, state),
               {"  item 3", "  item 4", "  item 5", "> item 6"});
  EXPECT_EQ(state.offset, 3U);

  // Moving up inside the window keeps it; moving above it makes the highlight the first row.
  state.select(4);
  EXPECT_LINES(draw(numbered(10), {0, 0, 8, 4}, state),
               {"  item 3", "> item 4", "  item 5", "  item 6"});
  state.select(1);
  EXPECT_LINES(draw(numbered(10), {0, 0, 8, 4}, state),
               {"> item 1", "  item 2", "  item 3", "  item 4"});
  EXPECT_EQ(state.offset, 1U);
}

TEST(ListRender, HighlightPastTheEndHighlightsTheLastItem) {
  ListState state;
  state.select(3);
  const Buffer buffer = draw(numbered(3), {0, 0, 8, 4}, state);
  EXPECT_LINES(buffer, {"  item 0", "  item 1", "> item 2", "        "});
  // The corrected index is written back to the caller's state: 3 becomes 2.
  EXPECT_EQ(state.selected, 2U);
  // The whole highlighted row, gutter and trailing space included, takes the highlight style.
  for (std::uint16_t x = 0; x < 8; ++x) {
    EXPECT_EQ(buffer.at(x, 2).style(),
              (Style{kHighlight.fg, kHighlight.bg, Modifier::Bold, Modifier::None}))
        << x;
  }
  EXPECT_EQ(buffer.at(0, 1).bg, Color{colors::kReset});
  EXPECT_EQ(buffer.at(3, 1).modifier, Modifier::None);
}

TEST(ListRender, EmptyListDrawsOnlyItsFrame) {
  ListState state;
  // With no items there is no row to mark, so the symbol is not drawn even though index 4 is
  // selected.
  state.select(4);
  const List list = List({}).block(Block::bordered().title("Services")).highlight_symbol("> ");
  EXPECT_LINES(draw(list, {0, 0, 12, 3}, state), {"┌Services──┐", "│          │", "└──────────┘"});
}

TEST(ListRender, GutterAndItemsFollowHighlightSpacingAndItemHeights) {
  ListState none;
  // Without a selection the default spacing gives the gutter's two columns to the items; Always
  // reserves them.
  EXPECT_LINES(draw(numbered(2), {0, 0, 8, 2}, none), {"item 0  ", "item 1  "});
  EXPECT_LINES(draw(numbered(2).highlight_spacing(HighlightSpacing::Always), {0, 0, 8, 2}, none),
               {"  item 0", "  item 1"});

  // Items of two rows: only the first row of the highlighted one shows the symbol, and the
  // window moves by whole items.
  std::vector<ListItem> items = {
      Text{Line("a1"), Line("a2")}, Text{Line("b1"), Line("b2")},
      ListItem(Line("c1").right_aligned()).with_style(Style{}.add(Modifier::Italic))};
  ListState state;
  state.select(2);
  // The items take 2 + 2 + 1 rows but only 3 fit, so the first is dropped whole. The gutter leaves
  // 4 of the 5 columns, and c1 is right-aligned within those.
  const Buffer buffer = draw(List(items).highlight_symbol(">"), {0, 0, 5, 3}, state);
  EXPECT_LINES(buffer, {" b1  ", " b2  ", ">  c1"});
  // Column 1 is blank here, so this shows the item's style covering its row and not just its text.
  EXPECT_EQ(buffer.at(1, 2).modifier, Modifier::Italic);
}

}  // namespace
}  // namespace verdrift::tui::widgets
