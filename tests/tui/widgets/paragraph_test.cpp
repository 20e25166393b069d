/*
 * Checks how a paragraph lays out its text: with wrap() lines break at spaces, without it they are
 * cut at the edge. The tests draw into a buffer of exactly the given area and compare whole rows,
 * padding included, or the styles of single cells. line_count() is held to the same expected rows,
 * because it has to agree with what render() draws at that width.
 */
#include "tui/widgets/paragraph.hpp"

#include <gtest/gtest.h>

#include "support/expect_lines.hpp"

namespace verdrift::tui::widgets {
namespace {

Buffer draw(const Paragraph& paragraph, Rect area) {
  Buffer buffer(area);
  paragraph.render(area, buffer);
  return buffer;
}

TEST(ParagraphWrap, BreaksAtSpacesKeepingIndentation) {
  struct Case {
    const char* label;
    Text text;
    std::uint16_t width;
    std::vector<std::string> rows;
  };
  // Width is counted in columns: three stars need 6, so with 5 the third moves down. In the last
  // case the escape, the bad byte and the accented e take one column each, so the first word fills
  // 5. Its literal is split after \xff because the e that follows would be read as another hex
  // digit.
  const std::vector<Case> cases = {
      {"words move to the next row",
       "The quick brown fox jumps",
       10,
       {"The quick ", "brown fox ", "jumps     "}},
      {"leading spaces survive", "  indented text here", 10, {"  indented", "text here "}},
      {"every source line keeps its indentation",
       Text{Line("ab cd"), Line("   ef gh")},
       6,
       {"ab cd ", "   ef ", "gh    "}},
      {"spaces at the break vanish", "aaaa     bbbb", 6, {"aaaa  ", "bbbb  "}},
      {"a word wider than the area is cut between graphemes",
       "abcdefghijklmno",
       6,
       {"abcdef", "ghijkl", "mno   "}},
      {"wide graphemes are never split", "\u2B50\u2B50\u2B50", 5, {"\u2B50\u2B50 ", "\u2B50   "}},
      {"empty lines stay", Text{Line("a"), Line(""), Line("b")}, 3, {"a  ", "   ", "b  "}},
      {"spaces inside a row are kept", "a  b c", 6, {"a  b c"}},
      {"controls, bad bytes and combining marks inside words",
       "ab\x1b\xff"
       "e\u0301 x\ty",
       6,
       {"ab\u241B\uFFFDe\u0301 ", "x\u2409y   "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto height = static_cast<std::uint16_t>(c.rows.size());
    EXPECT_LINES(draw(Paragraph(c.text).wrap(), {0, 0, c.width, height}), c.rows);
    EXPECT_EQ(Paragraph(c.text).wrap().line_count(c.width), c.rows.size());
  }
}

TEST(ParagraphRender, AlignsScrollsAndCutsWithoutWrapping) {
  const Text text{Line("left"), Line("mid").centered(), Line("right").right_aligned(),
                  Line("a line too wide")};
  EXPECT_LINES(draw(Paragraph(text), {0, 0, 9, 4}),
               {"left     ", "   mid   ", "    right", "a line to"});
  // The paragraph's alignment applies to a line that sets none, as "left" does.
  EXPECT_LINES(draw(Paragraph(text).alignment(Alignment::Right), {0, 0, 9, 1}), {"     left"});
  EXPECT_LINES(draw(Paragraph(text).scroll(2), {0, 0, 9, 3}),
               {"    right", "a line to", "         "});
  // Scrolling past all 4 lines leaves the area blank.
  EXPECT_LINES(draw(Paragraph(text).scroll(9), {0, 0, 3, 1}), {"   "});
}

TEST(ParagraphRender, KeepsEachSpansStyleInsideAWord) {
  const Style red = Style{}.set_fg(NamedColor::Red);
  const Text text{Line{Span("ab"), Span("cd", red), Span("ef gh")}};
  // The three spans run together into the word abcdef, because a break needs a space and the edge
  // of a span is none.
  const Buffer buffer = draw(Paragraph(text).wrap(), {0, 0, 6, 2});
  EXPECT_LINES(buffer, {"abcdef", "gh    "});
  for (std::uint16_t x = 0; x < 6; ++x) {
    EXPECT_EQ(buffer.at(x, 0).fg, x == 2 || x == 3 ? Color{NamedColor::Red} : colors::kReset) << x;
  }
}

TEST(ParagraphRender, DrawsInsideItsBlockWithStylesLayered) {
  const Style bold = Style{}.add(Modifier::Bold);
  const Text text{Line{Span("Verdrift", bold), Span(" will guide you")}, Line("next")};
  const Paragraph popup = Paragraph(text)
                              .wrap()
                              .style(Style{}.set_bg(NamedColor::Black))
                              .block(Block::bordered().title(" Setup "));
  // The borders leave 12 columns and 3 rows. "Verdrift will" needs 13 columns and "will guide you"
  // 14, so both break, and "next" would be a fourth row and is cut.
  const Buffer buffer = draw(popup, {0, 0, 14, 5});
  EXPECT_LINES(buffer, {
                           "┌ Setup ─────┐",
                           "│Verdrift    │",
                           "│will guide  │",
                           "│you         │",
                           "└────────────┘",
                       });
  EXPECT_EQ(buffer.at(1, 1).modifier, Modifier::Bold);
  EXPECT_EQ(buffer.at(1, 2).modifier, Modifier::None);
  // The paragraph's background reaches the border cells too, since the block sets none of its own.
  for (const Cell& cell : buffer.content()) EXPECT_EQ(cell.bg, Color{NamedColor::Black});
}

}  // namespace
}  // namespace verdrift::tui::widgets
