/*
 * Draws a drop-down selector from its state, closed and open, and checks what it covers. Closed,
 * it is a framed field with the chosen option and a drop mark; open, it becomes a list with the
 * highlighted option marked, which may reach below the area it was given. The state holds choice,
 * highlight and the open flag, and the widget has to cope with values in it that are out of range.
 */
#include "app/verdrift_app/common/select_widget.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/verdrift_app/common/styles.hpp"
#include "support/expect_lines.hpp"

namespace verdrift::app::common {
namespace {

enum class Host { Gitlab, Github };
// The widget takes its labels from this overload. "GitHub" differs from the enumerator's spelling,
// so the tests show that the label is what gets drawn.
std::string display_text(Host host) { return host == Host::Gitlab ? "Gitlab" : "GitHub"; }

using State = states::SelectWidgetState<Host>;

// A screen with text in every row, so that what the selector covers shows.
tui::Buffer screen() {
  tui::Buffer buffer(tui::Rect(0, 0, 20, 7));
  for (std::uint16_t y = 0; y < 7; ++y) buffer.set_string(0, y, "....................", {});
  return buffer;
}

TEST(SelectWidget, ClosedShowsTheChoiceWithADropMark) {
  tui::Buffer buffer(tui::Rect(0, 0, 18, 4));
  // The second argument is the index of the initial choice, here GitHub. The buffer is larger than
  // the area drawn into, so drawing past the area would show.
  const State state({Host::Gitlab, Host::Github}, 1);
  SelectWidget("Repository", true, state).render(tui::Rect(0, 0, 16, 3), buffer);
  EXPECT_LINES(buffer, {
                           "┌Repository────┐  ",
                           "│GitHub ▾      │  ",
                           "└──────────────┘  ",
                           "                  ",
                       });
  EXPECT_EQ(buffer.at(0, 0).fg, kFocusGreen);
  EXPECT_EQ(buffer.at(15, 2).fg, kFocusGreen);
  EXPECT_EQ(buffer.at(1, 1).fg, tui::Color{tui::colors::kReset});
}

TEST(SelectWidget, ClosedWithAChoiceOutOfRangeShowsOnlyTheMark) {
  tui::Buffer buffer(tui::Rect(0, 0, 16, 3));
  State state({Host::Gitlab, Host::Github});
  // Valid indices are 0 and 1. The fields are written directly so that the widget itself meets the
  // bad index; it then draws the mark without a label or a leading space.
  state.selected = 2;
  state.highlighted = 2;
  SelectWidget("Repository", false, state).render(buffer.area(), buffer);
  EXPECT_LINES(buffer, {
                           "┌Repository────┐",
                           "│▾             │",
                           "└──────────────┘",
                       });
  EXPECT_EQ(buffer.at(0, 0).fg, tui::Color{tui::colors::kReset});
}

TEST(SelectWidget, OpenDropsTheOptionsOverWhatLiesBelow) {
  tui::Buffer buffer = screen();
  State state({Host::Gitlab, Host::Github});
  state.open_list();
  state.highlight_next();
  // The area is 3 rows high, but two options and two borders need 4, so the list also covers row 4
  // of the screen. Rows 5 and 6 keep their dots.
  SelectWidget("Host", true, state).render(tui::Rect(1, 1, 18, 3), buffer);
  EXPECT_LINES(buffer, {
                           "....................",
                           ".┌Select Host─────┐.",
                           ".│  Gitlab        │.",
                           ".│> GitHub        │.",
                           ".└────────────────┘.",
                           "....................",
                           "....................",
                       });
  EXPECT_EQ(buffer.at(1, 1).fg, kFocusGreen);
  // Green on grey, through reverse video.
  EXPECT_EQ(buffer.at(4, 3).fg, kFocusedGrey);
  EXPECT_EQ(buffer.at(4, 3).bg, kHighlightGreen);
  EXPECT_TRUE(contains(buffer.at(4, 3).modifier, tui::Modifier::Reversed));
  EXPECT_EQ(buffer.at(4, 2).bg, tui::Color{tui::colors::kReset});
}

TEST(SelectWidget, OpenCapsTheHighlightAndStaysInsideTheScreen) {
  tui::Buffer buffer = screen();
  State state({Host::Gitlab, Host::Github});
  state.open = true;
  // The highlight is capped at the last option, index 1. Only one row is left between the borders,
  // so the window skips Gitlab to show it.
  state.highlighted = 7;
  // Two options want four rows; the screen ends after three, so the list window follows the
  // highlight.
  SelectWidget("Host", false, state).render(tui::Rect(0, 4, 14, 3), buffer);
  EXPECT_LINES(buffer, {
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "┌Select Host─┐......",
                           "│> GitHub    │......",
                           "└────────────┘......",
                       });
  EXPECT_EQ(buffer.at(3, 5).bg, kUnfocusedGrey);

  tui::Buffer empty_list = screen();
  // With no options the list shrinks to its two borders, and the third row of the area keeps its
  // dots.
  State none;
  none.open_list();
  SelectWidget("Host", false, none).render(tui::Rect(0, 0, 14, 3), empty_list);
  EXPECT_LINES(empty_list, {
                               "┌Select Host─┐......",
                               "└────────────┘......",
                               "....................",
                               "....................",
                               "....................",
                               "....................",
                               "....................",
                           });
}

}  // namespace
}  // namespace verdrift::app::common
