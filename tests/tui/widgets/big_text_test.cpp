/*
 * Checks big titles, whose letters are 8 by 8 pixel glyphs, drawn by default with two pixel rows
 * packed into each text row through half blocks. The render tests draw into a fresh buffer and
 * compare its rows or single cells, while the last test asks the font lookup directly.
 */
#include "tui/widgets/big_text.hpp"

#include <gtest/gtest.h>

#include "support/expect_lines.hpp"
#include "tui/widgets/big_text_font.hpp"

namespace verdrift::tui::widgets {
namespace {

TEST(BigTextRender, DrawsGlyphsAtHalfHeightWithHalfBlocks) {
  Buffer buffer(Rect{0, 0, 8, 4});
  BigText({Line("I")}).render(buffer.area(), buffer);
  EXPECT_LINES(buffer, {" ▀▀██▀▀ ", "   ██   ", "   ██   ", " ▀▀▀▀▀▀ "});

  Buffer full(Rect{0, 0, 8, 8});
  // Full gives every pixel row a text row of its own, so one glyph needs 8 rows instead of 4.
  BigText({Line("-")}).pixel_size(PixelSize::Full).render(full.area(), full);
  EXPECT_LINES(full, {"        ", "        ", "        ", " ██████ ", "        ", "        ",
                      "        ", "        "});
}

TEST(BigTextRender, CentresTheTitleAndStylesItsCells) {
  const Style green = Style{}.set_fg(colors::rgb(76, 175, 80));
  Buffer buffer(Rect{0, 0, 130, 4});
  BigText({Line("V e r d r i f t")})
      .style(green)
      .alignment(Alignment::Center)
      .render(buffer.area(), buffer);
  // 15 glyphs of 8 columns = 120 columns, 5 free on each side.
  for (std::uint16_t y = 0; y < 4; ++y) {
    for (std::uint16_t x = 0; x < 5; ++x) EXPECT_EQ(buffer.at(x, y).fg, Color{colors::kReset});
    EXPECT_EQ(buffer.at(125, y).fg, Color{colors::kReset});
  }
  EXPECT_EQ(buffer.at(5, 0).symbol, "█");  // the V's top-left pixel pair
  EXPECT_EQ(buffer.at(5, 0).fg, colors::rgb(76, 175, 80));
  // The style sets only a foreground, so the background stays at its reset value.
  EXPECT_EQ(buffer.at(5, 0).bg, Color{colors::kReset});
  EXPECT_EQ(buffer.at(5, 0).modifier, Modifier::None);
}

TEST(BigTextRender, CutsAnOverwideCentredLineOnBothSides) {
  // Two glyphs need 16 columns and 8 are there, so centring drops (16 - 8) / 2 = 4 on each side.
  Buffer buffer(Rect{0, 0, 8, 4});
  BigText({Line("II")}).alignment(Alignment::Center).render(buffer.area(), buffer);
  // The right half of the first I, then the left half of the second.
  EXPECT_LINES(buffer, {"█▀▀  ▀▀█", "█      █", "█      █", "▀▀▀  ▀▀▀"});
}

TEST(BigTextFont, HasADistinctGlyphForEveryPrintableAscii) {
  // The glyph of "?" is also the answer for characters the font lacks, such as é below.
  const Glyph& unknown = big_text_glyph("?");
  for (char c = '!'; c <= '~'; ++c) {
    const Glyph& glyph = big_text_glyph(std::string(1, c));
    EXPECT_NE(glyph, Glyph{}) << c;
    if (c != '?') {
      EXPECT_NE(glyph, unknown) << c;
    }
    // Looking only at smaller characters compares each pair once.
    for (char d = '!'; d < c; ++d)
      EXPECT_NE(glyph, big_text_glyph(std::string(1, d))) << c << " vs " << d;
  }
  EXPECT_EQ(big_text_glyph(" "), Glyph{});
  EXPECT_EQ(big_text_glyph("\u00E9"), unknown);
}

}  // namespace
}  // namespace verdrift::tui::widgets
