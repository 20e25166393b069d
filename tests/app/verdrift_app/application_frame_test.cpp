/*
 * Draws the whole application into a buffer in memory and checks the outer frame, the big title
 * and the colours cell by cell. The size decides the layout: below 60×16 a single message replaces
 * everything, from 120×30 on the title appears, and in between the body starts right under the top
 * line. draw_at builds a new app for each size, so no state passes from one drawing to the next.
 */
#include "app/verdrift_app/application_frame.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expect_lines.hpp"
#include "support/screen_fixture.hpp"

namespace verdrift::app {
namespace {

// The buffer alone sets the size of the drawing; the fixture's terminal_rows keeps its default.
// Frame draws into the buffer, so the buffer has to be declared first.
tui::Buffer draw_at(std::uint16_t width, std::uint16_t height) {
  tui::Buffer buffer(tui::Rect{0, 0, width, height});
  tui::Frame frame(buffer);
  verdrift::testing::ScreenFixture f;
  VerdriftApp app = f.app({"billing"});
  ui::draw(frame, app);
  return buffer;
}

constexpr tui::Rgb kGreen{76, 175, 80};
constexpr tui::Rgb kBlack{0, 0, 0};
constexpr tui::Rgb kLightGrey{229, 229, 229};

TEST(VerdriftUi, FrameAndTitleAtFullWidth) {
  const tui::Buffer buffer = draw_at(120, 30);
  const auto lines = testing::buffer_lines(buffer);
  ASSERT_EQ(lines.size(), 30U);
  // Two corners and 118 dashes make 120 columns. The dash takes three bytes in UTF-8, so it cannot
  // be repeated with std::string's count and char constructor.
  EXPECT_EQ(
      lines[0], "┌" + [] {
        std::string s;
        for (int i = 0; i < 118; ++i) s += "─";
        return s;
      }() + "┐");
  // Spaces up to both edges: at exactly 120 columns the title needs the full width, and the header
  // has no side borders.
  EXPECT_EQ(lines[1], std::string(120, ' ')) << "spacer row above the title";
  // The body below the header belongs to the main screen.
  EXPECT_NE(lines[6].find("Search"), std::string::npos);
  EXPECT_NE(lines[6].find("Status"), std::string::npos);

  // 15 glyphs of 8 columns, centred in 120 columns: columns 0 to 119 are all title, with
  // the "V" starting in column 0 and the "t" ending in column 119.
  bool v_has_ink = false;
  bool t_has_ink = false;
  // The title fills rows 2 to 5. Any symbol other than a space counts as ink, so the test does not
  // depend on the shape of the letters.
  for (std::uint16_t y = 2; y < 6; ++y) {
    for (std::uint16_t x = 0; x < 8; ++x) v_has_ink |= buffer.at(x, y).symbol != " ";
    for (std::uint16_t x = 112; x < 120; ++x) t_has_ink |= buffer.at(x, y).symbol != " ";
    for (std::uint16_t x = 8; x < 16; ++x)
      EXPECT_EQ(buffer.at(x, y).symbol, " ") << "the space after V";
  }
  EXPECT_TRUE(v_has_ink);
  EXPECT_TRUE(t_has_ink);
}

TEST(VerdriftUi, ShorterOrNarrowerTerminalsLeaveTheTitleOut) {
  // Each size misses one limit by one, 29 rows instead of 30 and 119 columns instead of 120, so
  // either shortage is enough to drop the title.
  for (const auto& [width, height] :
       {std::pair<std::uint16_t, std::uint16_t>{120, 29}, {119, 40}}) {
    const auto lines = testing::buffer_lines(draw_at(width, height));
    EXPECT_TRUE(lines[0].starts_with("┌─")) << lines[0];
    EXPECT_NE(lines[1].find("Search"), std::string::npos) << "the body follows the top line";
  }
}

TEST(VerdriftUi, TitleColourAndLightTextOnBlack) {
  const tui::Buffer buffer = draw_at(120, 30);
  for (std::uint16_t y = 2; y < 6; ++y) {
    // Blank cells are included: the colours cover the whole title area, not just the ink.
    for (std::uint16_t x = 0; x < 120; ++x) {
      const tui::Cell& cell = buffer.at(x, y);
      EXPECT_EQ(cell.fg, tui::Color(kGreen)) << x << "," << y;
      EXPECT_EQ(cell.bg, tui::Color(kBlack)) << x << "," << y;
      EXPECT_EQ(cell.modifier, tui::Modifier::None);
    }
  }
  // Plain text and frames are light on the black, whatever the terminal's own colours.
  EXPECT_EQ(buffer.at(0, 0).fg, tui::Color(kLightGrey)) << "frame";
  EXPECT_EQ(buffer.at(0, 0).bg, tui::Color(kBlack));
  // This cell lies in the body, so the black does not end with the header.
  EXPECT_EQ(buffer.at(5, 7).bg, tui::Color(kBlack));
}

TEST(VerdriftUi, WiderTerminalFramesTheHeaderAndKeepsTheTitleCentred) {
  const tui::Buffer buffer = draw_at(160, 30);
  const auto lines = testing::buffer_lines(buffer);
  // With columns to spare the side borders run down rows 1 to 5, which they do not at 120.
  for (std::size_t row = 1; row < 6; ++row) {
    EXPECT_EQ(buffer.at(0, static_cast<std::uint16_t>(row)).symbol, "│") << row;
    EXPECT_EQ(buffer.at(159, static_cast<std::uint16_t>(row)).symbol, "│") << row;
  }
  // 40 extra columns are shared equally: the title area spans columns 20 to 139.
  for (std::uint16_t y = 2; y < 6; ++y) {
    for (std::uint16_t x = 1; x < 20; ++x) EXPECT_EQ(buffer.at(x, y).symbol, " ");
    for (std::uint16_t x = 140; x < 159; ++x) EXPECT_EQ(buffer.at(x, y).symbol, " ");
  }
  bool ink_at_edges = false;
  for (std::uint16_t y = 2; y < 6; ++y) {
    // Ink in either of the first two columns will do, so a letter may begin one column in.
    ink_at_edges |= buffer.at(20, y).symbol != " " || buffer.at(21, y).symbol != " ";
  }
  EXPECT_TRUE(ink_at_edges);
}

TEST(VerdriftUi, TinyTerminalsDoNotCrash) {
  // 0×0 has no cell at all, and 200×3 is wide enough but far too low.
  for (auto [w, h] : {std::pair{0, 0}, {1, 1}, {3, 2}, {119, 40}, {200, 3}}) {
    EXPECT_NO_FATAL_FAILURE(draw_at(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)));
  }
}

TEST(VerdriftUi, BelowTheMinimumSizeOneCentredLineSaysSo) {
  struct Case {
    std::uint16_t width;
    std::uint16_t height;
    bool too_small;
  };
  // The minimum is inclusive: 60×16 is drawn normally, while 59 columns or 15 rows are too few,
  // however large the other side is.
  for (const Case& c :
       std::vector<Case>{{59, 30, true}, {100, 15, true}, {60, 16, false}, {80, 24, false}}) {
    const auto lines = testing::buffer_lines(draw_at(c.width, c.height));
    const std::string expected = "Terminal too small: " + std::to_string(c.width) + "×" +
                                 std::to_string(c.height) + ", needs at least 60×16";
    // The middle row is rounded down: row 7 of 15, row 15 of 30.
    const std::string& middle = lines[c.height / 2];
    // Works both ways: the message must be there when the size is too small and absent when it is
    // not.
    EXPECT_EQ(middle.find(expected) != std::string::npos, c.too_small) << middle;
    if (c.too_small) {
      EXPECT_EQ(lines[0].find("┌"), std::string::npos) << "no broken frame";
    }
  }
}

}  // namespace
}  // namespace verdrift::app
