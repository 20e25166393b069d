#include "app/verdrift_app/common/styles.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verdrift::app::common {
namespace {

TEST(Styles, BottomGenericInstructionHighlightsTheWords) {
  const tui::Line line = bottom_generic_instruction();
  const tui::Style word = tui::Style{}.set_fg(tui::NamedColor::Blue).add(tui::Modifier::Bold);
  const std::vector<std::pair<std::string, tui::Style>> expected = {
      {"<\u2191>", {}},        {" Up", word},     {" \u2500 <\u2193>", {}}, {" Down", word},
      {" \u2500 <Enter>", {}}, {" Select", word}, {" \u2500 <Esc>", {}},    {" Quit", word},
  };
  ASSERT_EQ(line.spans.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(line.spans[i].content, expected[i].first) << i;
    EXPECT_EQ(line.spans[i].style, expected[i].second) << i;
  }
  EXPECT_EQ(line.plain(), "<↑> Up ─ <↓> Down ─ <Enter> Select ─ <Esc> Quit");
}

TEST(Styles, FocusBorderIsGreenOnlyWithTheFocus) {
  EXPECT_EQ(focus_border_style(true), tui::Style{}.set_fg(tui::Rgb{102, 187, 106}));
  EXPECT_EQ(focus_border_style(false), tui::Style{});
}

}  // namespace
}  // namespace verdrift::app::common
