/*
 * Checks how text is cut into grapheme clusters, how many columns these take, and what is put on
 * screen for them. The functions here work on byte offsets into UTF-8, and malformed bytes are
 * handled one at a time instead of stopping the work. The last tests cover the symbol shown in a
 * cell and the splitting of text into lines.
 */
#include "tui/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verdrift::tui {
namespace {

// Copies the clusters into strings so that a whole split can be compared with a list.
std::vector<std::string> clusters(std::string_view text) {
  std::vector<std::string> out;
  for (const Grapheme& g : graphemes(text)) out.emplace_back(g.text);
  return out;
}

struct WidthCase {
  const char* label;
  std::string text;
  std::size_t width;
};

TEST(TextWidth, CountsColumnsPerGraphemeCluster) {
  // Width belongs to the cluster, not to its code points: the family sequence holds three wide
  // emoji but takes 2 columns. Control characters do count, so "a", ESC, "[", "1", "m" and "b"
  // make 6.
  const std::vector<WidthCase> cases = {
      {"empty", "", 0},
      {"ascii", "payments", 8},
      {"star emoji is wide", "\u2B50", 2},
      {"star prefix of a favourite", "\u2B50 api", 6},
      {"warning sign alone is narrow", "\u26A0", 1},
      {"warning sign with VS16 is wide", "\u26A0\uFE0F", 2},
      {"VS16 after a letter changes nothing", "a\uFE0F", 1},
      {"combining acute adds nothing", "e\u0301", 1},
      {"CJK is wide", "\u65E5\u672C", 4},
      {"Hangul syllable", "\uD55C", 2},
      {"skin tone modifier sequence", "\U0001F44D\U0001F3FD", 2},
      {"ZWJ family", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 2},
      {"control characters show as one column", "a\x1b[1mb", 6},
      {"malformed bytes show as one column each", "a\xff\xfe", 3},
      {"C1 control", "\xc2\x9b", 1},
      {"status warning text",
       " \u26A0\uFE0F Service deployed in QA is not the latest version in Main/Master \u26A0\uFE0F",
       70},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(display_width(c.text), c.width) << c.label;
  }
}

TEST(TextGraphemes, SplitsIntoClustersThatMapBackToTheSource) {
  EXPECT_EQ(clusters("e\u0301x"), (std::vector<std::string>{"e\u0301", "x"}));
  EXPECT_EQ(clusters("\u26A0\uFE0F!"), (std::vector<std::string>{"\u26A0\uFE0F", "!"}));
  // Control characters never join a cluster, even a CR LF pair or a combining mark after ESC.
  EXPECT_EQ(clusters("a\r\n\x1b\u0301"),
            (std::vector<std::string>{"a", "\r", "\n", "\x1b", "\u0301"}));
  // A truncated sequence is split byte by byte, and what follows is read normally.
  EXPECT_EQ(clusters("\xe2\x90z"), (std::vector<std::string>{"\xe2", "\x90", "z"}));
  // A combining mark with nothing before it is a zero-width cluster.
  auto it = graphemes("\u0301a").begin();
  // A zero width is still a cluster to step over, so a loop must not take it for the end.
  EXPECT_EQ(it->width, 0);
  EXPECT_EQ((++it)->text, "a");
}

TEST(TextGraphemes, StepsForwardAndBackwardByCluster) {
  const std::string text = "a\u2B50e\u0301";  // 1 + 3 + 3 bytes
  // Positions are byte offsets: the star starts at 1, the accented letter at 4, and 7 is the end.
  EXPECT_EQ(next_grapheme_length(text, 0), 1U);
  EXPECT_EQ(next_grapheme_length(text, 1), 3U);
  EXPECT_EQ(next_grapheme_length(text, 4), 3U);
  // Zero marks the end of the text. A loop adding this length to its position has to stop on it,
  // or it would not advance any more.
  EXPECT_EQ(next_grapheme_length(text, 7), 0U);
  EXPECT_EQ(previous_grapheme_start(text, 7), 4U);
  EXPECT_EQ(previous_grapheme_start(text, 4), 1U);
  EXPECT_EQ(previous_grapheme_start(text, 1), 0U);
  EXPECT_EQ(previous_grapheme_start(text, 0), 0U);
}

TEST(TextGraphemes, AsciiRunsStopWhereAClusterCouldGrow) {
  struct Case {
    std::string text;
    std::size_t pos;
    std::size_t run;
  };
  // The last letter before a non-ASCII byte is held back, since a combining mark could join it:
  // "ab" before a star gives 1, and "a" before a bad byte gives 0. A control character cannot
  // join, so "ab" before ESC gives 2.
  const std::vector<Case> cases = {
      {"hello", 0, 5},    {"hello", 2, 3},     {"", 0, 0},        {"ab\x1b c", 0, 2},
      {"ab\x7f", 0, 2},   {"abe\u0301", 0, 2}, {"e\u0301", 0, 0}, {"ab\u2B50", 0, 1},
      {"\u2B50ab", 0, 0}, {"\u2B50ab", 3, 2},  {"a\xff", 0, 0},   {"ab cd\tx", 0, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ascii_run_length(c.text, c.pos), c.run) << c.text << " from " << c.pos;
  }
}

TEST(TextCellSymbol, ReplacesEverythingThatCouldDriveTheTerminal) {
  struct Case {
    std::string cluster;
    std::string shown;
  };
  // Control characters map to the picture at U+2400 plus their code, so ESC, 0x1B, shows as
  // U+241B; DEL has its own at U+2421. Invisible format characters standing alone become U+FFFD,
  // but a joiner after a letter is kept. The NUL case needs its explicit length, as a plain
  // literal would give an empty string.
  const std::vector<Case> cases = {
      {std::string("\0", 1), "\u2400"},
      {"\x07", "\u2407"},
      {"\x1b", "\u241B"},
      {"\t", "\u2409"},
      {"\x1f", "\u241F"},
      {"\x7f", "\u2421"},
      {"\xc2\x9b", "\uFFFD"},
      {"\xc2\x80", "\uFFFD"},
      {"\xff", "\uFFFD"},
      {"a", "a"},
      {"\u2B50", "\u2B50"},
      {"e\u0301", "e\u0301"},
      {"\u202E", "\uFFFD"},
      {"\u200F", "\uFFFD"},
      {"\U000E0041", "\uFFFD"},
      {"\uFEFF", "\uFFFD"},
      {"\u200D", "\uFFFD"},
      {"a\u200D", "a\u200D"},
  };
  for (const auto& c : cases) {
    // The message gives the first byte as a number, because printing the cluster itself could send
    // control characters to the terminal.
    EXPECT_EQ(cell_symbol(c.cluster), c.shown)
        << "cluster byte " << int(static_cast<unsigned char>(c.cluster[0]));
  }
}

TEST(TextLines, SplitsOnLineBreaksAndMeasuresTheWidestLine) {
  const Text text("first\r\nsecond line\n\n\u2B50");
  // Stops the test on a wrong count, because the indexing below would otherwise read past the end.
  // CR LF counts as one break, and the two newlines in a row leave an empty line between them.
  ASSERT_EQ(text.height(), 4U);
  EXPECT_EQ(text.lines[0].plain(), "first");
  EXPECT_EQ(text.lines[1].plain(), "second line");
  EXPECT_EQ(text.lines[2].plain(), "");
  EXPECT_EQ(text.width(), 11U);
  // Empty text still has one line, so its height is not 0.
  EXPECT_EQ(Text("").height(), 1U);

  const Line line =
      Line{Span("[x] "), Span::styled("pay\u2B50", Style{}.add(Modifier::Bold))}.centered();
  // The spans add up: "[x] " is 4, "pay" is 3 and the star is 2.
  EXPECT_EQ(line.width(), 9U);
  EXPECT_EQ(line.alignment, Alignment::Center);
}

}  // namespace
}  // namespace verdrift::tui
