/*
 * Checks the key hints of the bottom line and the border style that marks the focus.
 */
#include "app/verdrift_app/common/styles.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verdrift::app::common {
namespace {

TEST(Styles, BottomGenericInstructionHighlightsTheWords) {
  const tui::Line line = bottom_generic_instruction(47);
  const tui::Style word = tui::Style{}.set_fg(tui::NamedColor::Blue).add(tui::Modifier::Bold);
  // Each word's span includes its leading space, so the space is styled along with it, while keys
  // and separators keep the default style.
  for (const tui::Span& span : line.spans) {
    const bool is_word = span.content == " Up" || span.content == " Down" ||
                         span.content == " Select" || span.content == " Quit";
    EXPECT_EQ(span.style, is_word ? word : tui::Style{}) << span.content;
  }
  EXPECT_EQ(line.plain(), "<↑> Up ─ <↓> Down ─ <Enter> Select ─ <Esc> Quit");
  // The full line is exactly 47 columns. One column less drops " Quit" as a whole rather than
  // cutting it, which leaves 42.
  EXPECT_EQ(bottom_generic_instruction(46).plain(), "<↑> Up ─ <↓> Down ─ <Enter> Select ─ <Esc>");
}

TEST(Styles, FocusBorderIsGreenAndBoldOnlyWithTheFocus) {
  const tui::Style focused = focus_border_style(true);
  ASSERT_TRUE(focused.fg.has_value());
  ASSERT_EQ(focused.fg->kind(), tui::Color::Kind::Rgb);
  const tui::Rgb green = focused.fg->rgb();
  // Compares the channels instead of a constant, so the shade may change as long as green
  // dominates.
  EXPECT_GT(green.g, green.r);
  EXPECT_GT(green.g, green.b);
  EXPECT_TRUE(tui::contains(focused.add_modifier, tui::Modifier::Bold));
  EXPECT_FALSE(focused.bg.has_value()) << "the frame keeps the background beneath it";
  EXPECT_EQ(focus_border_style(false), tui::Style{});
}

}  // namespace
}  // namespace verdrift::app::common
