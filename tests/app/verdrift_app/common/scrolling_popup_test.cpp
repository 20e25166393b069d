/*
 * Follows text from help entries or the about lines, through a scrolling state, to the drawn
 * popup. The state holds the lines and the offset and asks a size query for the terminal's height,
 * so a test must give the query the height of the buffer it draws into. The draw functions then
 * frame the visible band of lines, centre it and put the key hints into the bottom border. Text is
 * compared by row, styles by cell.
 */
#include "app/verdrift_app/common/scrolling_popup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/verdrift_app/common/about_popup.hpp"
#include "app/verdrift_app/common/help_line.hpp"
#include "app/verdrift_app/common/help_popup.hpp"
#include "app/verdrift_app/common/styles.hpp"
#include "support/expect_lines.hpp"

namespace verdrift::app::common {
namespace {

using states::ScrollingPopupState;

std::string repeat(std::string_view piece, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

tui::Buffer dotted(std::uint16_t width, std::uint16_t height) {
  tui::Buffer buffer(tui::Rect(0, 0, width, height));
  for (std::uint16_t y = 0; y < height; ++y) buffer.set_string(0, y, repeat(".", width), {});
  return buffer;
}

// Stands in for the real terminal and reports 80 columns by the given height. The result is
// optional because a size query may have no answer.
states::TerminalSizeQuery rows(std::uint16_t height) {
  return [height]() -> std::optional<tui::Size> { return tui::Size{80, height}; };
}

// `inner` padded with spaces to `width` columns (ASCII only).
std::string padded(const std::string& inner, std::size_t width) {
  // `inner` must not be longer than `width`: the subtraction is unsigned and would wrap to a huge
  // count. size() counts bytes, which equal columns only for ASCII.
  return inner + repeat(" ", width - inner.size());
}

TEST(HelpLine, BecomesStyledLines) {
  const auto lines =
      help_lines({HelpLine::title("General"), HelpLine::entry("q", "Quit"), HelpLine::blank()});
  // A blank entry still yields a line of its own, so three entries give three lines.
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(
      lines[0],
      tui::Line::styled("General",
                        tui::Style{}.set_fg(tui::NamedColor::LightCyan).add(tui::Modifier::Bold)));
  const tui::Style key = tui::Style{}.set_fg(tui::NamedColor::LightYellow).add(tui::Modifier::Bold);
  // An entry is four spans, and only the key is styled. The spaces around it are separate spans so
  // that they do not take the key's style.
  EXPECT_EQ(lines[1],
            (tui::Line{tui::Span("  "), tui::Span("q", key), tui::Span("  "), tui::Span("Quit")}));
  EXPECT_EQ(lines[2].plain(), "");
}

TEST(ScrollingPopup, HelpPopupShowsABandOfItsLinesWithTheFooter) {
  std::vector<HelpLine> entries = {HelpLine::title("Navigation")};
  for (int i = 1; i <= 11; ++i) {
    entries.push_back(HelpLine::entry("k" + std::to_string(i), "does " + std::to_string(i)));
  }
  // 80 x 20: the popup is 49 x 12 at (15, 4), showing 10 of the 12 lines.
  ScrollingPopupState state(help_lines(entries), rows(20));
  state.open();
  state.page_down();
  // Nothing has been drawn yet, so the visible height comes from the size query. With 12 lines and
  // 10 visible rows the offset stops at 12 - 10 = 2, which keeps the band full.
  ASSERT_EQ(state.scroll_offset(), 2U);

  tui::Buffer buffer = dotted(80, 20);
  draw_help_popup(buffer, state);
  const auto framed = [](const std::string& inner) {
    return repeat(".", 15) + "│" + padded(inner, 47) + "│" + repeat(".", 16);
  };
  std::vector<std::string> expected(4, repeat(".", 80));
  expected.push_back(repeat(".", 15) + "┌ Help " + repeat("─", 41) + "┐" + repeat(".", 16));
  // Offset 2 skips the title and "k1", so the band runs from "k2" to "k11", the last entry.
  for (int i = 2; i <= 11; ++i) {
    expected.push_back(framed("  k" + std::to_string(i) + "  does " + std::to_string(i)));
  }
  expected.push_back(repeat(".", 15) + "└ ↑/↓ scroll ─ PgUp/PgDn jump ─ H/Esc close " +
                     repeat("─", 4) + "┘" + repeat(".", 16));
  for (int i = 0; i < 4; ++i) expected.push_back(repeat(".", 80));
  EXPECT_LINES(buffer, expected);

  EXPECT_EQ(buffer.at(15, 4).fg, tui::Color{tui::NamedColor::LightCyan});
  EXPECT_EQ(buffer.at(63, 15).fg, tui::Color{tui::NamedColor::LightCyan});
  // Column 15 is the border and two spaces of indentation follow, so the key starts at 18. It is
  // two columns wide and two spaces come after it, which puts the description at 22.
  EXPECT_EQ(buffer.at(18, 5).fg, tui::Color{tui::NamedColor::LightYellow});  // key "k2"
  EXPECT_TRUE(contains(buffer.at(18, 5).modifier, tui::Modifier::Bold));
  EXPECT_EQ(buffer.at(22, 5).fg, tui::Color{tui::colors::kReset});  // its description
  EXPECT_EQ(buffer.at(17, 15).fg, kFocusGreen);                     // "↑/↓" in the footer
  EXPECT_TRUE(contains(buffer.at(17, 15).modifier, tui::Modifier::Bold));
  // The footer's plain words take the frame's colour beneath them.
  EXPECT_EQ(buffer.at(21, 15).fg, tui::Color{tui::NamedColor::LightCyan});  // " scroll"
  EXPECT_FALSE(contains(buffer.at(21, 15).modifier, tui::Modifier::Bold));
}

TEST(ScrollingPopup, WrapsLongLinesWithoutTrimmingIndentationAndShortensTheFooter) {
  // The state is not opened here, and the popup is drawn all the same: scrolling_popup leaves it
  // to the caller to decide whether to show it.
  ScrollingPopupState state({tui::Line("  first second third fourth")}, rows(10));
  tui::Buffer buffer(tui::Rect(0, 0, 20, 10));
  // The percentages are height first, then width: 50 % of 10 rows is 5, and 80 % of 20 columns is
  // 16. That leaves 14 columns inside, which "  first second" fills exactly with its indentation
  // kept. The full footer needs 43 columns, so only its first key remains.
  scrolling_popup(buffer, "T", state, help_popup_footer(), 50, 80);
  // 16 x 5 at (2, 2).
  EXPECT_LINES(buffer, {
                           repeat(" ", 20),
                           repeat(" ", 20),
                           "  ┌ T ───────────┐  ",
                           "  │  first second│  ",
                           "  │third fourth  │  ",
                           "  │              │  ",
                           "  └ ↑/↓ ─────────┘  ",
                           repeat(" ", 20),
                           repeat(" ", 20),
                           repeat(" ", 20),
                       });
}

TEST(AboutPopup, HasTenLinesWithGreenValues) {
  const auto lines = about_popup_lines();
  // Must be an ASSERT: the checks below index into the lines and would read past the end of a
  // shorter list.
  ASSERT_EQ(lines.size(), 10U);
  const std::vector<std::string> plain = {
      "Verdrift \u2014 deployment comparison for QA and Production",
      "",
      "Version: 0.1.4",
      "",
      "Verdrift compares service versions across environments",
      "and highlights commits not yet deployed to Production.",
      "",
      "Support: support@verdrift.dev",
      "",
      "\u00A9 2026 The Verdrift developers",
  };
  for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(lines[i].plain(), plain[i]) << i;
  const tui::Style green = tui::Style{}.set_fg(tui::Rgb{102, 187, 106}).add(tui::Modifier::Bold);
  // plain() joins the spans, so the text comparison cannot tell where a style begins. These checks
  // pin the split: the values are green spans, the words around them have no style.
  EXPECT_EQ(lines[0].spans[0], tui::Span("Verdrift", green));
  EXPECT_EQ(lines[0].spans[1].style, tui::Style{});
  EXPECT_EQ(lines[2].spans[1], tui::Span("0.1.4", green));
  EXPECT_EQ(lines[7].spans[1], tui::Span("support@verdrift.dev", green));
  EXPECT_EQ(lines[4].spans[0].style, tui::Style{});
}

TEST(AboutPopup, DrawsCentredWithItsFooter) {
  // The query's 30 rows match the buffer's height. The height percentage is given to the state as
  // well, since the state needs the popup's height to limit scrolling.
  ScrollingPopupState state(about_popup_lines(), rows(30), states::kAboutPopupHeightPercent);
  state.open();
  tui::Buffer buffer(tui::Rect(0, 0, 120, 30));
  draw_about_popup(buffer, state);
  // 67 x 14 at (26, 8).
  const auto rows_of = testing::buffer_lines(buffer);
  const auto inside = [](const std::string& inner) {
    return repeat(" ", 26) + "│" + inner + repeat(" ", 65 - tui::display_width(inner)) + "│" +
           repeat(" ", 27);
  };
  EXPECT_EQ(rows_of[7], repeat(" ", 120));
  EXPECT_EQ(rows_of[8],
            repeat(" ", 26) + "┌ About Verdrift " + repeat("─", 49) + "┐" + repeat(" ", 27));
  EXPECT_EQ(rows_of[9], inside("Verdrift \u2014 deployment comparison for QA and Production"));
  EXPECT_EQ(rows_of[11], inside("Version: 0.1.4"));
  EXPECT_EQ(rows_of[18], inside("\u00A9 2026 The Verdrift developers"));
  // The popup covers rows 8 to 21, so 12 rows are inside. Ten lines fill rows 9 to 18 and the rest
  // stays blank.
  EXPECT_EQ(rows_of[19], inside(""));
  EXPECT_EQ(rows_of[21], repeat(" ", 26) + "└ ↑/↓ scroll ─ PgUp/PgDn jump ─ F1/Esc close " +
                             repeat("─", 21) + "┘" + repeat(" ", 27));
  EXPECT_EQ(rows_of[22], repeat(" ", 120));
  EXPECT_EQ(buffer.at(27, 9).fg, kFocusGreen);
  EXPECT_EQ(buffer.at(36, 9).fg, tui::Color{tui::colors::kReset});
  // The text inside starts at column 27, and the hints before "F1/Esc" take 31 columns: 27 + 31 =
  // 58.
  EXPECT_EQ(buffer.at(58, 21).fg, kFocusGreen);  // "F1/Esc"
}

}  // namespace
}  // namespace verdrift::app::common
