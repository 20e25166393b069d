/*
 * Checks how a block draws its frame and how much room it leaves inside. The render tests draw
 * into a buffer of exactly the block's area and compare rows or the styles of single cells; the
 * last test calls inner() alone. The two must agree: inner() has to leave out the rows and columns
 * that render() gives to borders and titles, or content would overwrite the frame.
 */
#include "tui/widgets/block.hpp"

#include <gtest/gtest.h>

#include "support/expect_lines.hpp"

namespace verdrift::tui::widgets {
namespace {

Buffer draw(const Block& block, Rect area) {
  Buffer buffer(area);
  block.render(area, buffer);
  return buffer;
}

TEST(BlockRender, DrawsTitlesAtTheirAlignmentInTopAndBottomBorders) {
  const Block popup = Block::bordered()
                          .title(" Help ")
                          .title_bottom(Line{Span(" "), Span("Esc"), Span(" close ")})
                          .title_bottom(Line("end").right_aligned());
  // Both bottom titles share one row: 11 columns from the left and 3 from the right, so 2 of the
  // 16 inner columns stay border.
  EXPECT_LINES(draw(popup, {0, 0, 18, 4}), {
                                               "┌ Help ──────────┐",
                                               "│                │",
                                               "│                │",
                                               "└ Esc close ──end┘",
                                           });

  const Block centred =
      Block::bordered().title_alignment(Alignment::Center).title("Git").title("log");
  // Titles with the same alignment are joined by one blank: 3 + 1 + 3 = 7 of 11 inner columns,
  // which leaves 2 border cells on each side.
  EXPECT_LINES(draw(centred, {0, 0, 13, 2}), {"┌──Git log──┐", "└───────────┘"});

  // Too long for the top border: cut between the corners.
  EXPECT_LINES(draw(Block::bordered().title("Services list"), {0, 0, 7, 2}),
               {"┌Servi┐", "└─────┘"});
}

TEST(BlockRender, DrawsAnySubsetOfBordersWithCornersOnlyWhereTwoSidesMeet) {
  EXPECT_LINES(draw(Block().borders(Borders::Top | Borders::Left | Borders::Right), {0, 0, 6, 1}),
               {"┌────┐"});
  EXPECT_LINES(draw(Block().borders(Borders::Left), {0, 0, 3, 2}), {"│  ", "│  "});
  EXPECT_LINES(draw(Block().borders(Borders::Top | Borders::Left), {0, 0, 4, 3}),
               {"┌───", "│   ", "│   "});
  // The first two symbols are the top corners. The bottom corners of the set stay undrawn here
  // because the bottom border is off.
  const BorderSet status{"┬", "┤", "└", "┘", "│", "│", "─", "─"};
  const Block panel = Block()
                          .borders(Borders::Top | Borders::Left | Borders::Right)
                          .border_set(status)
                          .title(Line("Status").centered());
  EXPECT_LINES(draw(panel, {0, 0, 12, 3}), {"┬──Status──┤", "│          │", "│          │"});
  EXPECT_LINES(draw(Block().borders(Borders::All).border_set(border::kRounded), {0, 0, 3, 2}),
               {"╭─╮", "╰─╯"});
}

TEST(BlockRender, LayersBlockBorderAndTitleStyles) {
  const Style bold = Style{}.add(Modifier::Bold);
  const Block block = Block::bordered()
                          .style(Style{}.set_bg(colors::rgb(0, 0, 0)))
                          .border_style(Style{}.set_fg(NamedColor::LightCyan))
                          .title_style(Style{}.set_fg(NamedColor::Yellow))
                          .title(Line{Span("a"), Span("b", Style(bold).set_fg(NamedColor::Red))});
  // Column 1 of the top row shows the title style, column 2 the span's own red over it, and row 1
  // the block style alone, without the border colour.
  const Buffer buffer = draw(block, {0, 0, 5, 3});
  const Cell& corner = buffer.at(0, 0);
  EXPECT_EQ(corner.fg, Color{NamedColor::LightCyan});
  EXPECT_EQ(corner.bg, colors::rgb(0, 0, 0));
  EXPECT_EQ(buffer.at(1, 0).fg, Color{NamedColor::Yellow});
  EXPECT_EQ(buffer.at(2, 0).fg, Color{NamedColor::Red});
  EXPECT_EQ(buffer.at(2, 0).modifier, Modifier::Bold);
  EXPECT_EQ(buffer.at(2, 1).fg, Color{colors::kReset});
  EXPECT_EQ(buffer.at(2, 1).bg, colors::rgb(0, 0, 0));
}

TEST(BlockInner, LeavesRoomForBordersTitlesAndPadding) {
  struct Case {
    const char* label;
    Block block;
    Rect inner;
  };
  const Rect area{2, 3, 10, 6};
  // In the last case the borders take 2 columns and 2 rows, then padding takes 1 column left, 2
  // right and 1 row on top: width 10 - 2 - 3 = 5, height 6 - 2 - 1 = 3.
  const std::vector<Case> cases = {
      {"no borders", Block(), area},
      {"all borders", Block::bordered(), {3, 4, 8, 4}},
      {"left only", Block().borders(Borders::Left), {3, 3, 9, 6}},
      {"top and bottom", Block().borders(Borders::Top | Borders::Bottom), {2, 4, 10, 4}},
      {"title without a top border takes a row", Block().title("t"), {2, 4, 10, 5}},
      {"bottom title without a bottom border", Block().title_bottom("t"), {2, 3, 10, 5}},
      {"padding inside borders", Block::bordered().padding({1, 2, 1, 0}), {4, 5, 5, 3}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.block.inner(area), c.inner)
        << c.label << ": got " << to_string(c.block.inner(area));
  }
  // Borders or padding larger than the area must end in an empty rectangle, not in a size below
  // zero: the 9 + 9 columns of padding meet only 8.
  EXPECT_TRUE(Block::bordered().inner({0, 0, 1, 1}).is_empty());
  EXPECT_TRUE(Block::bordered().padding({9, 9, 9, 9}).inner(area).is_empty());
}

}  // namespace
}  // namespace verdrift::tui::widgets
