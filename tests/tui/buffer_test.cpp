/*
 * Pins down how Buffer places text in its cells and how diff() turns two buffers into updates. A
 * wide grapheme keeps its symbol in its left cell and marks the right one as a continuation, and
 * many of the tests check that these halves never come apart when text is clipped, overwritten or
 * compared. One randomised test holds the ASCII run writer to the result of writing single
 * graphemes.
 */
#include "tui/buffer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/expect_lines.hpp"

namespace verdrift::tui {
namespace {

const Style kBold = Style{}.add(Modifier::Bold);
const Style kRed = Style{}.set_fg(NamedColor::Red);

// Keeps only the position and symbol of each update. A change of style alone therefore shows up as
// an extra entry, not as different text.
std::vector<std::pair<Position, std::string>> changes(const Buffer& previous, const Buffer& next) {
  std::vector<std::pair<Position, std::string>> out;
  for (const CellUpdate& u : diff(previous, next)) out.emplace_back(u.position, u.cell->symbol);
  return out;
}

TEST(BufferWrite, ClipsToTheAreaTheWidthAndWholeWideGraphemes) {
  Buffer buffer(Rect{0, 0, 6, 4});
  // The result is the column after the last cell written, not a count: 3 + 3 = 6. In the third row
  // x takes column 3 and the first star columns 4 and 5, which leaves no room for the second. A
  // row outside the area returns the starting column.
  EXPECT_EQ(buffer.set_string(3, 0, "abcdef", kBold), 6);
  EXPECT_EQ(buffer.set_stringn(0, 1, "abcdef", 2, {}), 2);
  // The star would need columns 5 and 6; column 6 is outside, so it is not written at all.
  EXPECT_EQ(buffer.set_string(3, 2, "x\u2B50\u2B50", {}), 6);
  EXPECT_EQ(buffer.set_string(0, 3, "\u2B50\u2B50", {}), 4);
  EXPECT_EQ(buffer.set_string(0, 9, "out of the area", {}), 0);
  EXPECT_LINES(buffer, {"   abc", "ab    ", "   x\u2B50", "\u2B50\u2B50  "});
  EXPECT_EQ(buffer.at(3, 0).modifier, Modifier::Bold);
  EXPECT_TRUE(buffer.at(1, 3).is_continuation());
  EXPECT_EQ(buffer.at(0, 3).symbol, "\u2B50");
}

TEST(BufferWrite, ShowsControlCharactersAsVisibleSymbols) {
  Buffer buffer(Rect{0, 0, 12, 1});
  // A raw escape byte in the text would otherwise reach the terminal as a command. C0 controls and
  // DEL get their control pictures, while the C1 control U+009B and the invalid byte 0xFF each
  // become U+FFFD.
  buffer.set_string(0, 0, "a\x1b[2J\x07\x7f\xc2\x9b\xff\tb", {});
  EXPECT_LINES(buffer, {"a\u241B[2J\u2407\u2421\uFFFD\uFFFD\u2409b "});
}

TEST(BufferWrite, OverwritingHalfAWideGraphemeBlanksTheOtherHalf) {
  Buffer buffer(Rect{0, 0, 6, 1});
  buffer.set_string(0, 0, "\u2B50\u2B50\u2B50", {});
  buffer.set_string(1, 0, "a", {});  // second half of the first star
  buffer.set_string(2, 0, "b", {});  // first half of the second star
  EXPECT_LINES(buffer, {" ab \u2B50"});
  // The new character covers columns 3 and 4. Column 5 was the right half of the third star, so it
  // has to turn into a plain blank.
  buffer.set_string(3, 0, "\u65E5", {});  // wide over the blank and the third star's first half
  EXPECT_LINES(buffer, {" ab\u65E5 "});
  EXPECT_FALSE(buffer.at(5, 0).is_continuation());
  // Column 4 is the right half of the wide character, so filling it must blank column 3 as well.
  buffer.fill(Rect{4, 0, 1, 1}, Cell{});
  EXPECT_LINES(buffer, {" ab   "});
}

TEST(BufferWrite, LinesPatchSpanStylesOverTheLineStyle) {
  Buffer buffer(Rect{0, 0, 8, 1});
  const Line line =
      Line{Span("ab"), Span("cd", Style{}.set_fg(NamedColor::Green).remove(Modifier::Bold)),
           Span("efghij")}
          .with_style(Style{}.set_fg(NamedColor::Red).add(Modifier::Bold));
  // Styles are layered from the base given here, through the line, to the span. Starting at column
  // 1 with a width of 5 ends at column 6, so only "e" of the last span fits. The green span
  // removes the bold it would inherit from the line.
  EXPECT_EQ(buffer.set_line(1, 0, line, 5, Style{}.set_bg(NamedColor::Black)), 6);
  EXPECT_LINES(buffer, {" abcde  "});
  EXPECT_EQ(buffer.at(1, 0).fg, Color{NamedColor::Red});
  EXPECT_EQ(buffer.at(1, 0).bg, Color{NamedColor::Black});
  EXPECT_EQ(buffer.at(1, 0).modifier, Modifier::Bold);
  EXPECT_EQ(buffer.at(3, 0).fg, Color{NamedColor::Green});
  EXPECT_EQ(buffer.at(3, 0).modifier, Modifier::None);
  EXPECT_EQ(buffer.at(6, 0).fg, Color{colors::kReset});

  // The rectangle is taller than the buffer and is clipped to it. The style is patched in, so the
  // red foreground survives.
  buffer.set_style(Rect{0, 0, 2, 5}, Style{}.set_bg(NamedColor::Blue).remove(Modifier::Bold));
  EXPECT_EQ(buffer.at(1, 0).bg, Color{NamedColor::Blue});
  EXPECT_EQ(buffer.at(1, 0).fg, Color{NamedColor::Red});
  EXPECT_EQ(buffer.at(1, 0).modifier, Modifier::None);
}

TEST(BufferWrite, AsciiBeforeACombiningMarkStaysOneCluster) {
  Buffer buffer(Rect{0, 0, 6, 1});
  // Six code points fill five cells: the accent belongs to the e before it, so an ASCII run must
  // not take that e as a finished cell.
  EXPECT_EQ(buffer.set_string(0, 0, "abe\u0301cd", {}), 5);
  EXPECT_EQ(buffer.at(2, 0).symbol, "e\u0301");
  EXPECT_EQ(buffer.at(3, 0).symbol, "c");
}

// Writing a run of ASCII at once must leave exactly what writing it byte by byte leaves, over
// any mix of narrow, wide and styled cells, at any position, with any limit.
TEST(BufferWrite, AsciiRunsMatchWritingOneGraphemeAtATime) {
  // The fixed seed lets a failing round be repeated.
  std::mt19937 random(20261216);
  const std::vector<std::string> fillers = {"x", "\u2B50", "\u65E5", "e\u0301", " "};
  const Style styles[] = {kBold, kRed, Style{}.set_bg(colors::rgb(1, 2, 3)).remove(Modifier::Bold)};
  // An area away from the origin exposes any mix-up of absolute and relative columns.
  const Rect area{3, 2, 9, 2};
  for (int round = 0; round < 3000; ++round) {
    Buffer base(area);
    for (int i = 0; i < 6; ++i) {
      const auto x = static_cast<std::uint16_t>(area.x + random() % area.width);
      const auto y = static_cast<std::uint16_t>(area.y + random() % area.height);
      base.set_string(x, y, fillers[random() % fillers.size()], styles[random() % 3]);
    }
    // Start positions reach one cell beyond the area on each side: x runs from 2 to 12 while the
    // area covers 3 to 11. The limit runs from 3 to 14, so it may leave no room at all or lie past
    // the right edge.
    const auto x = static_cast<std::uint16_t>(area.x - 1 + random() % (area.width + 2));
    const auto y = static_cast<std::uint16_t>(area.y - 1 + random() % (area.height + 2));
    const auto limit = static_cast<std::uint16_t>(area.x + random() % (area.width + 3));
    const std::string run = std::string("abcdefghijk").substr(0, random() % 12);
    const Style& style = styles[random() % 3];

    Buffer by_run = base;
    const std::uint16_t end = by_run.put_ascii_run(x, y, run, style, limit);
    Buffer by_grapheme = base;
    std::uint16_t column = x;
    for (char c : run)
      column += by_grapheme.put_grapheme(column, y, {std::string_view(&c, 1), 1}, style, limit);
    ASSERT_EQ(by_run, by_grapheme)
        << "round " << round << " at " << x << "," << y << " limit " << limit;
    // Equal cells do not prove that the reported end column is right, so it is compared
    // separately.
    ASSERT_EQ(end, column) << "round " << round;
  }
}

TEST(BufferAccess, WorksForAreasAwayFromTheOrigin) {
  // Columns 10 to 12 and rows 5 and 6 exist, so z at column 13 is cut off. cell() answers an
  // outside position with null, whereas at() throws. Index 4 in rows of three is row 1, column 1,
  // hence (11, 6).
  Buffer buffer(Rect{10, 5, 3, 2});
  buffer.set_string(11, 6, "xyz", {});
  EXPECT_LINES(buffer, {"   ", " xy"});
  EXPECT_EQ(buffer.cell({9, 5}), nullptr);
  EXPECT_EQ(buffer.cell({13, 5}), nullptr);
  EXPECT_THROW((void)buffer.at(10, 7), std::out_of_range);
  EXPECT_EQ(buffer.position_of(4), (Position{11, 6}));
}

TEST(BufferDiff, ListsOnlyChangedCellsAndNeverContinuations) {
  Buffer previous(Rect{0, 0, 5, 2});
  Buffer next = previous;
  EXPECT_TRUE(changes(previous, next).empty());

  next.set_string(1, 1, "q", kRed);
  EXPECT_EQ(changes(previous, next),
            (std::vector<std::pair<Position, std::string>>{{{1, 1}, "q"}}));

  // A style change alone is a change.
  next = previous;
  next.set_style(Rect{4, 0, 1, 1}, kBold);
  EXPECT_EQ(changes(previous, next).size(), 1U);

  next = previous;
  next.set_string(1, 0, "\u2B50", {});
  EXPECT_EQ(changes(previous, next),
            (std::vector<std::pair<Position, std::string>>{{{1, 0}, "\u2B50"}}));
}

TEST(BufferDiff, ResendsCellsThatAWideGraphemeUsedToCover) {
  Buffer previous(Rect{0, 0, 4, 1});
  previous.set_string(0, 0, "\u2B50", {});
  Buffer next(Rect{0, 0, 4, 1});
  // Column 1 was a continuation on the old screen, so "b" must be sent along with "a".
  next.set_string(0, 0, "ab", {});
  EXPECT_EQ(changes(previous, next),
            (std::vector<std::pair<Position, std::string>>{{{0, 0}, "a"}, {{1, 0}, "b"}}));

  // Same star, new neighbour on the right: the star's continuation is not sent on its own.
  Buffer moved(Rect{0, 0, 4, 1});
  moved.set_string(0, 0, "\u2B50x", {});
  EXPECT_EQ(changes(previous, moved),
            (std::vector<std::pair<Position, std::string>>{{{2, 0}, "x"}}));
}

TEST(BufferDiff, ComparesSymbolsByTextNotByHistory) {
  // A long cluster lives on the heap; two equal ones are equal cells however they were made.
  std::string heavy = "e";
  for (int i = 0; i < 8; ++i) heavy += "\u0301";  // 17 bytes
  Buffer previous(Rect{0, 0, 3, 1});
  previous.set_string(0, 0, "ab", {});  // the shorter symbol written over a longer one
  previous.at(0, 0).symbol = "\u65E5";
  previous.at(0, 0).symbol = "c";
  previous.set_string(1, 0, heavy, {});
  Buffer next(Rect{0, 0, 3, 1});
  next.set_string(0, 0, "c", {});
  next.set_string(1, 0, heavy, {});
  EXPECT_TRUE(changes(previous, next).empty());
  // The replacement mark is also two bytes long, so the clusters differ only at their very end and
  // a comparison of lengths or prefixes would miss it.
  next.at(1, 0).symbol = heavy.substr(0, heavy.size() - 2) + "\u0300";
  EXPECT_EQ(changes(previous, next).size(), 1U);
}

TEST(BufferDiff, DifferentAreasDifferEverywhere) {
  // With different areas nothing is matched up, so even blank cells that look the same are listed.
  const Buffer small(Rect{0, 0, 2, 1});
  Buffer large(Rect{0, 0, 3, 2});
  large.set_string(0, 0, "\u2B50", {});
  EXPECT_EQ(changes(small, large).size(), 5U);  // six cells, one of them a continuation
}

}  // namespace
}  // namespace verdrift::tui
