/*
 * Checks how far a popup's text can scroll and how its offset moves. The terminal size comes from
 * a callable handed to each state, so a test picks any height, or a failed read, without a real
 * terminal. The limit is the line count less the rows inside the borders, and scrolling stops at
 * that limit and at zero.
 */
#include "app/verdrift_app/states/scrolling_popup_state.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verdrift::app::states {
namespace {

std::vector<tui::Line> numbered_lines(std::size_t count) {
  std::vector<tui::Line> lines;
  for (std::size_t i = 0; i < count; ++i) lines.emplace_back("line " + std::to_string(i));
  return lines;
}

// The height is captured by value, so the query stays valid after this call returns.
TerminalSizeQuery rows(std::uint16_t height) {
  return [height]() -> std::optional<tui::Size> { return tui::Size{120, height}; };
}

TerminalSizeQuery unreadable() {
  return []() -> std::optional<tui::Size> { return std::nullopt; };
}

TEST(ScrollingPopupState, MaxScrollOffsetFollowsTheTerminalHeight) {
  struct Case {
    std::optional<std::uint16_t> height;
    std::size_t lines;
    std::uint16_t expected;
  };
  const std::vector<Case> cases = {
      {40, 23, 0},  // visible 25, inner 23
      {30, 23, 6},  // visible 19, inner 17
      {30, 17, 0},         {30, 0, 0},       {std::nullopt, 23, 0},
      {3, 5, 5},                              // visible 1: no inner rows at all
      {0, 5, 5},           {65535, 700, 47},  // 65535 * 64 saturates: visible 655, inner 653
      {10, 100000, 65535},
  };
  for (const auto& c : cases) {
    // Built without lines because the count is passed to the call below, so the 100000 case
    // allocates no text. There 64 % of 10 gives 6 rows, 4 inside the borders, and 99996 is capped
    // at 65535.
    const ScrollingPopupState state({}, c.height ? rows(*c.height) : unreadable());
    EXPECT_EQ(state.max_scroll_offset(c.lines), c.expected)
        << "height " << (c.height ? std::to_string(*c.height) : "unreadable") << ", lines "
        << c.lines;
  }
}

TEST(ScrollingPopupState, AboutPopupScrollsToItsLastLine) {
  // On 24 rows the About popup shows 9 of its 10 lines (48 % of 24 is 11, less the borders);
  // bounding it by the taller help popup would leave the last line out of reach.
  const ScrollingPopupState about({}, rows(24), kAboutPopupHeightPercent);
  EXPECT_EQ(about.max_scroll_offset(10), 1U);
  EXPECT_EQ(about.max_scroll_offset(9), 0U);
  // Without a percentage the popup takes 64 % of 24, 15 rows with 13 inside, so 10 lines fit.
  const ScrollingPopupState help({}, rows(24));
  EXPECT_EQ(help.max_scroll_offset(10), 0U);
}

TEST(ScrollingPopupState, ScrollsWithinItsLines) {
  ScrollingPopupState state(numbered_lines(23), rows(30));  // max offset 6
  state.arrow_up();
  EXPECT_EQ(state.scroll_offset(), 0U);
  state.page_down();
  EXPECT_EQ(state.scroll_offset(), 6U);
  state.arrow_down();
  EXPECT_EQ(state.scroll_offset(), 6U);
  // Two steps from 6 must give 4: the arrow_down at the limit left no surplus to undo first.
  state.arrow_up();
  state.arrow_up();
  EXPECT_EQ(state.scroll_offset(), 4U);
  state.page_up();
  EXPECT_EQ(state.scroll_offset(), 0U);
  for (int i = 0; i < 3; ++i) state.arrow_down();
  EXPECT_EQ(state.scroll_offset(), 3U);
}

TEST(ScrollingPopupState, OpeningStartsAtTheTopAndClosingKeepsTheOffset) {
  ScrollingPopupState state(numbered_lines(23), rows(30));
  EXPECT_FALSE(state.visible());
  state.open();
  state.page_down();
  state.close();
  EXPECT_FALSE(state.visible());
  EXPECT_EQ(state.scroll_offset(), 6U);
  // Reopening, not closing, resets the offset from 6.
  state.open();
  EXPECT_TRUE(state.visible());
  EXPECT_EQ(state.scroll_offset(), 0U);
}

TEST(ScrollingPopupState, CannotScrollWhenTheSizeIsUnknown) {
  ScrollingPopupState state(numbered_lines(100), unreadable());
  state.arrow_down();
  state.page_down();
  EXPECT_EQ(state.scroll_offset(), 0U);

  // Here the size is known, but 23 inner rows already hold all 10 lines.
  ScrollingPopupState short_popup(numbered_lines(10), rows(40));
  short_popup.page_down();
  EXPECT_EQ(short_popup.scroll_offset(), 0U);
}

}  // namespace
}  // namespace verdrift::app::states
