/*
 * Checks how a line of key hints shrinks to a given width and how its parts are styled.
 * key_hint_line returns a tui::Line, so the tests read its text and spans without drawing.
 */
#include "app/verdrift_app/common/key_hints.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace verdrift::app::common {
namespace {

// The arrow takes three bytes but one column, so the widths below are columns, not bytes.
constexpr std::array<KeyHint, 3> kHints{{
    {"<\u2191>", "Up"},
    {"<Enter>", "Select"},
    {"<Esc>", "Quit"},
}};

TEST(KeyHints, DropsDescriptionsFromTheRightThenWholeHints) {
  struct Case {
    std::size_t width;
    std::string shown;
  };
  // The full line needs 6 + 3 + 14 + 3 + 10 = 36 columns. Without "Quit" it needs 31, without
  // "Select" 24, without "Up" 21. Then whole hints go, leaving 13 and 3. At width 25, for example,
  // 31 is too wide, so "Select" goes as well.
  const std::vector<Case> cases = {
      {100, "<↑> Up ─ <Enter> Select ─ <Esc> Quit"},
      {36, "<↑> Up ─ <Enter> Select ─ <Esc> Quit"},  // exactly its width
      {35, "<↑> Up ─ <Enter> Select ─ <Esc>"},
      {25, "<↑> Up ─ <Enter> ─ <Esc>"},
      {23, "<↑> ─ <Enter> ─ <Esc>"},
      {20, "<↑> ─ <Enter>"},
      {12, "<↑>"},
      {2, ""},
      {0, ""},
  };
  for (const Case& c : cases) {
    const tui::Line line = key_hint_line(kHints, c.width, screen_hint_look());
    EXPECT_EQ(line.plain(), c.shown) << c.width;
    EXPECT_LE(line.width(), c.width);
  }
}

TEST(KeyHints, KeysAndDescriptionsTakeTheirStylesAndPopupFootersArePadded) {
  const tui::Style green = tui::Style{}.set_fg(tui::NamedColor::Green);
  const tui::Style blue = tui::Style{}.set_fg(tui::NamedColor::Blue);
  const tui::Line line = key_hint_line(std::span(kHints).first(2), 40,
                                       {.key = green, .description = blue, .padded = true});
  // A description's span includes the space before it; separators and padding keep the default
  // style.
  const std::vector<std::pair<std::string, tui::Style>> expected = {
      {" ", {}},          {"<↑>", green},    {" Up", blue}, {" ─ ", {}},
      {"<Enter>", green}, {" Select", blue}, {" ", {}},
  };
  // Has to stop the test on a mismatch, as the loop indexes both lists.
  ASSERT_EQ(line.spans.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(line.spans[i].content, expected[i].first) << i;
    EXPECT_EQ(line.spans[i].style, expected[i].second) << i;
  }
  // The padding counts: " <↑> ─ <Enter> " needs 15 columns.
  EXPECT_EQ(key_hint_line(std::span(kHints).first(2), 15,
                          {.key = green, .description = blue, .padded = true})
                .plain(),
            " <↑> ─ <Enter> ");
}

}  // namespace
}  // namespace verdrift::app::common
