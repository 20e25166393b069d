/*
 * Checks a one-line text editor whose cursor counts graphemes, not bytes, code points or columns.
 * Editing and movement tests come first, then the folding of pasted text onto one line, then
 * scrolling and drawing. Scrolling works in columns, derived from the cursor and the field width,
 * and rendering uses it to keep the cursor mark visible. Tests that need a given cursor go home
 * first and step right, because a new editor starts with its cursor at the end.
 */
#include "tui/text_editor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/expect_lines.hpp"

namespace verdrift::tui {
namespace {

// "e" followed by a combining acute accent: two code points, one grapheme.
constexpr std::string_view kDecomposedE = "e\xCC\x81";
constexpr std::string_view kWarning = "\xE2\x9A\xA0\xEF\xB8\x8F";  // U+26A0 U+FE0F, two columns
// Three people of 4 bytes and two joiners of 3 make 18 bytes and five code points, but one
// grapheme.
constexpr std::string_view kFamily =                               // man ZWJ woman ZWJ girl
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";

TEST(TextEditor, StartsWithCursorAtEndAndCountsGraphemes) {
  const TextEditor editor("https://gitlab.example");
  EXPECT_EQ(editor.text(), "https://gitlab.example");
  EXPECT_EQ(editor.cursor(), 22U);

  const TextEditor accented(std::string("caf") + std::string(kDecomposedE) + "!");
  // The accent joins the "e" before it, so c, a, f, accented e and "!" count as 5 although there
  // are six code points.
  EXPECT_EQ(accented.grapheme_count(), 5U);
  EXPECT_EQ(accented.cursor(), 5U);
  EXPECT_EQ(accented.grapheme(3), kDecomposedE);
}

TEST(TextEditor, InsertsAtCursorAndMovesPastInsertion) {
  TextEditor editor("ac");
  editor.move_left();
  editor.insert_char(U'b');
  EXPECT_EQ(editor.text(), "abc");
  EXPECT_EQ(editor.cursor(), 2U);

  editor.insert_char(U'\u00E9');  // é, two bytes
  editor.insert_char(U'\u65E5');  // 日, three bytes, two columns
  EXPECT_EQ(editor.text(), "ab\u00E9\u65E5c");
  EXPECT_EQ(editor.cursor(), 4U);
  EXPECT_EQ(editor.cursor_column(), 5U);

  editor.insert_text("XY");
  EXPECT_EQ(editor.text(), "ab\u00E9\u65E5XYc");
  EXPECT_EQ(editor.cursor(), 6U);
}

TEST(TextEditor, CombiningMarkJoinsThePreviousGrapheme) {
  TextEditor editor("caf");
  editor.insert_char(U'e');
  // The mark merges with the "e" typed just before, so the cursor must stay at 4. Adding one per
  // inserted character would put it at 5, past the end.
  editor.insert_char(U'\u0301');
  EXPECT_EQ(editor.grapheme_count(), 4U);
  EXPECT_EQ(editor.cursor(), 4U);
  EXPECT_TRUE(editor.backspace());
  EXPECT_EQ(editor.text(), "caf");
}

TEST(TextEditor, IgnoresControlAndInvalidCharacters) {
  TextEditor editor("ab");
  editor.insert_char(U'\n');
  editor.insert_char(U'\x1B');
  editor.insert_char(U'\x7F');
  // A surrogate is not a character by itself, and the next value lies just above the last code
  // point, U+10FFFF. Neither can be encoded as valid UTF-8.
  editor.insert_char(static_cast<char32_t>(0xD800));
  editor.insert_char(static_cast<char32_t>(0x110000));
  EXPECT_EQ(editor.text(), "ab");
  EXPECT_EQ(editor.cursor(), 2U);
  // Tab is the exception among control characters: it turns into a space and is not dropped.
  editor.insert_char(U'\t');
  EXPECT_EQ(editor.text(), "ab ");
}

TEST(TextEditor, BackspaceAndDeleteAtTheEdgesChangeNothing) {
  TextEditor editor("abc");
  // The cursor starts at the end, so there is nothing in front of it to delete. The return value
  // tells callers whether the text changed.
  EXPECT_FALSE(editor.delete_forward());
  editor.move_home();
  EXPECT_FALSE(editor.backspace());
  EXPECT_FALSE(editor.delete_word_backward());
  EXPECT_EQ(editor.text(), "abc");
  EXPECT_EQ(editor.cursor(), 0U);

  TextEditor empty;
  EXPECT_FALSE(empty.backspace());
  EXPECT_FALSE(empty.delete_forward());
  empty.move_left();
  empty.move_right();
  empty.move_word_left();
  empty.move_word_right();
  EXPECT_EQ(empty.cursor(), 0U);
}

TEST(TextEditor, DeletesWholeGraphemes) {
  const std::string text = "a" + std::string(kWarning) + std::string(kFamily) + "b";
  TextEditor editor(text);
  ASSERT_EQ(editor.grapheme_count(), 4U);

  // From the end at 4 to 3, which puts the family emoji directly before the cursor.
  editor.move_left();
  EXPECT_TRUE(editor.backspace());  // the family emoji, all five code points
  EXPECT_EQ(editor.text(), "a" + std::string(kWarning) + "b");
  EXPECT_EQ(editor.cursor(), 2U);

  // From 2 to 1, in front of the warning sign. Deleting forward then leaves the cursor where it
  // is.
  editor.move_left();
  EXPECT_TRUE(editor.delete_forward());  // the warning sign with its selector
  EXPECT_EQ(editor.text(), "ab");
  EXPECT_EQ(editor.cursor(), 1U);
}

TEST(TextEditor, CursorStopsAtBothEnds) {
  TextEditor editor("ab");
  editor.move_right();
  EXPECT_EQ(editor.cursor(), 2U);
  editor.move_left();
  editor.move_left();
  editor.move_left();
  EXPECT_EQ(editor.cursor(), 0U);
}

// A start position and the cursor positions expected after successive word moves. A repeated last
// value checks that a further move stays at the edge.
struct WordCase {
  std::string text;
  std::size_t cursor;  // grapheme index to start from
  std::vector<std::size_t> stops;
};

// Puts the cursor at c.cursor, applies step count times and returns the cursor after every step.
// Callers pass the length of the expected list as count, so both lists have equal length.
std::vector<std::size_t> collect_stops(const WordCase& c,
                                       const std::function<void(TextEditor&)>& step,
                                       std::size_t count) {
  TextEditor editor(c.text);
  editor.move_home();
  for (std::size_t i = 0; i < c.cursor; ++i) editor.move_right();
  std::vector<std::size_t> stops;
  for (std::size_t i = 0; i < count; ++i) {
    step(editor);
    stops.push_back(editor.cursor());
  }
  return stops;
}

TEST(TextEditor, WordLeftStopsAtWordStarts) {
  // Punctuation separates words and is skipped along with spaces: from 33 in the address the stops
  // are v4 at 31, api at 27, com at 23, then 15, 8 and 0. An underscore belongs to the word, so
  // "my_service" is a single stop.
  const std::vector<WordCase> cases = {
      {"deploy the service", 18, {11, 7, 0, 0}},
      {"deploy the service  ", 20, {11, 7, 0}},
      {"https://gitlab.example.com/api/v4", 33, {31, 27, 23, 15, 8, 0}},
      {"qa-{servicename}.example.com", 28, {25, 17, 4, 0}},
      {"my_service two", 14, {11, 0}},
      {"\u65E5\u672C \u8A9E", 4, {3, 0}},
      {"  lead", 6, {2, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(collect_stops(
                  c, [](TextEditor& e) { e.move_word_left(); }, c.stops.size()),
              c.stops)
        << c.text;
  }
}

TEST(TextEditor, WordRightStopsAtNextWordStarts) {
  // The move goes to the start of the next word, not to the end of the current one, and to the end
  // of the text if no word follows. In "a -- b" the dashes are passed over and the first stop is
  // 5.
  const std::vector<WordCase> cases = {
      {"deploy the service", 0, {7, 11, 18, 18}},
      {"https://gitlab.example.com/api", 0, {8, 15, 23, 27, 30}},
      {"a -- b", 0, {5, 6}},
      {"word", 2, {4}},
      {"  lead", 0, {2, 6}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(collect_stops(
                  c, [](TextEditor& e) { e.move_word_right(); }, c.stops.size()),
              c.stops)
        << c.text;
  }
}

TEST(TextEditor, DeleteWordBackwardRemovesTheWordBeforeTheCursor) {
  struct Case {
    std::string text;
    std::size_t cursor;
    std::string expected;
    std::size_t expected_cursor;
  };
  // The deletion runs back to the same place a word-left move would reach, taking separators with
  // it: from 27, "com/" goes and the cursor lands on 23. Inside a word only the part before the
  // cursor goes, so at 9 "th" is removed and "e" stays.
  const std::vector<Case> cases = {
      {"deploy the service", 18, "deploy the ", 11},
      {"deploy the service ", 19, "deploy the ", 11},
      {"https://gitlab.example.com/api", 30, "https://gitlab.example.com/", 27},
      {"https://gitlab.example.com/", 27, "https://gitlab.example.", 23},
      {"deploy the service", 9, "deploy e service", 7},
      {"\u00E9t\u00E9 \u65E5\u672C", 6, "\u00E9t\u00E9 ", 4},
  };
  for (const auto& c : cases) {
    TextEditor editor(c.text);
    editor.move_home();
    for (std::size_t i = 0; i < c.cursor; ++i) editor.move_right();
    EXPECT_TRUE(editor.delete_word_backward()) << c.text;
    EXPECT_EQ(editor.text(), c.expected) << c.text;
    EXPECT_EQ(editor.cursor(), c.expected_cursor) << c.text;
  }
}

TEST(TextEditor, FoldsLineBreaksOntoOneLine) {
  struct Case {
    std::string in;
    std::string out;
  };
  // A run of line breaks becomes one space, and breaks at either end vanish, so a copied trailing
  // newline adds nothing. Other control characters are dropped, while a malformed byte becomes
  // U+FFFD.
  const std::vector<Case> cases = {
      {"https://gitlab.example.com\n", "https://gitlab.example.com"},
      {"\r\nfirst\r\n\r\nsecond\rthird\n\n", "first second third"},
      {"a\tb", "a b"},
      {"bell\x07 and \x1B[31mescape", "bell and [31mescape"},
      {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
      {"\n\r\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(to_single_line(c.in), c.out) << c.in;

  TextEditor editor("ab");
  editor.move_left();
  // The inserted text is folded on its own first: "x\ny\n" becomes "x y", three graphemes, which
  // moves the cursor from 1 to 4.
  editor.insert_text("x\ny\n");
  EXPECT_EQ(editor.text(), "ax yb");
  EXPECT_EQ(editor.cursor(), 4U);
}

TEST(TextEditor, SetTextReplacesEverything) {
  TextEditor editor("old value");
  editor.move_home();
  // The new text is folded too, and the cursor goes to its end: "new value" has 9 graphemes.
  editor.set_text("new\nvalue");
  EXPECT_EQ(editor.text(), "new value");
  EXPECT_EQ(editor.cursor(), 9U);
  editor.set_text("");
  EXPECT_TRUE(editor.empty());
  EXPECT_EQ(editor.cursor(), 0U);
}

TEST(TextEditor, ScrollKeepsTheCursorMarkInsideTheField) {
  TextEditor editor("0123456789abcdefghij");  // 20 columns
  EXPECT_EQ(editor.scroll_column(21), 0U);
  EXPECT_EQ(editor.scroll_column(20), 1U);  // the mark after the text needs a column
  // The mark covers column 20 and so ends at 21; a field of 10 columns must start at 21 - 10 = 11.
  EXPECT_EQ(editor.scroll_column(10), 11U);
  editor.move_home();
  EXPECT_EQ(editor.scroll_column(10), 0U);

  TextEditor wide("ab\u65E5\u672C");  // columns: a b 日日 本本
  wide.move_left();
  EXPECT_EQ(wide.cursor_column(), 4U);
  EXPECT_EQ(wide.cursor_width(), 2U);
  // The mark is as wide as the grapheme under it: it covers columns 4 and 5, ends at 6, and 6 - 5
  // = 1.
  EXPECT_EQ(wide.scroll_column(5), 1U);
  EXPECT_EQ(wide.scroll_column(6), 0U);
  EXPECT_EQ(wide.scroll_column(1), 4U);  // too narrow for the mark: start at it
}

}  // namespace
}  // namespace verdrift::tui

namespace verdrift::tui {
namespace {

// A render case on a single row: width is the size of the field, and expected_row must fill it,
// trailing spaces included.
struct RenderCase {
  std::string name;
  std::string text;
  std::size_t cursor;
  std::uint16_t width;
  std::string expected_row;
  std::vector<std::uint16_t> reversed;  // columns drawn as the cursor mark
};

TEST(TextEditorRender, ShowsTheCursorMarkAndScrollsToIt) {
  // For the left cut, the cursor is at column 5 and its mark ends at 6, so 3 columns are scrolled
  // away. Column 3 is the second half of a wide grapheme, which is drawn as a blank, followed by
  // "b" and the mark at 2. On the right, a wide grapheme with only one column left is a blank as
  // well.
  const std::vector<RenderCase> cases = {
      {"fits", "abc", 3, 6, "abc   ", {3}},
      {"cursor inside", "abc", 1, 6, "abc   ", {1}},
      {"scrolled to the end", "0123456789abcdefghij", 20, 10, "bcdefghij ", {9}},
      {"scrolled, cursor inside", "0123456789abcdefghij", 15, 10, "6789abcdef", {9}},
      {"at the start of long text", "0123456789abcdefghij", 0, 10, "0123456789", {0}},
      {"cursor on a wide grapheme", "a\u65E5b", 1, 6, "a\u65E5b  ", {1, 2}},
      {"wide grapheme cut at the left", "\u65E5\u65E5b", 3, 3, " b ", {2}},
      {"wide grapheme cut at the right", "ab\u65E5", 0, 3, "ab ", {0}},
      {"two-column emoji under the cursor", "x\u2B50y", 1, 5, "x\u2B50y ", {1, 2}},
      {"accented letters", "cafe\u0301 ol\u00E9", 4, 10, "cafe\u0301 ol\u00E9  ", {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextEditor editor(c.text);
    editor.move_home();
    for (std::size_t i = 0; i < c.cursor; ++i) editor.move_right();
    Buffer buffer(Rect(0, 0, c.width, 1));
    editor.render(buffer.area(), buffer, Style{}, Style{}.add(Modifier::Reversed));
    EXPECT_LINES(buffer, {c.expected_row});
    // Checking every column also catches a mark drawn where none belongs.
    for (std::uint16_t x = 0; x < c.width; ++x) {
      const bool expected = std::find(c.reversed.begin(), c.reversed.end(), x) != c.reversed.end();
      EXPECT_EQ(contains(buffer.at(x, 0).modifier, Modifier::Reversed), expected) << "column " << x;
    }
  }
}

TEST(TextEditorRender, DrawsIntoAnOffsetAreaAndNothingIntoAnEmptyOne) {
  TextEditor editor("hello");
  Buffer buffer(Rect(0, 0, 9, 2));
  editor.render(Rect(2, 1, 4, 1), buffer, Style{}.set_fg(NamedColor::Red), Style{});
  // Five columns of text plus the mark need 6, and the area has 4, so 2 are scrolled away: "llo"
  // and the mark's column remain. They start at x = 2, and cells outside the area stay blank.
  EXPECT_LINES(buffer, {"         ", "  llo    "});
  EXPECT_EQ(buffer.at(2, 1).fg, Color{NamedColor::Red});

  Buffer untouched(Rect(0, 0, 3, 1));
  // Zero width and zero height are both tried, since either one alone makes the area empty.
  editor.render(Rect(0, 0, 0, 1), untouched, Style{}, Style{});
  editor.render(Rect(1, 0, 1, 0), untouched, Style{}, Style{});
  EXPECT_LINES(untouched, {"   "});
}

}  // namespace
}  // namespace verdrift::tui
