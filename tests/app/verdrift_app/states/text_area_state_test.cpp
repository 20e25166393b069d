/*
 * Drives TextAreaState through typing, cursor moves, word operations, pasting and replacement of
 * the whole text. Edits act at the cursor, so the moves before an edit decide its result, and the
 * tests check the text and the cursor position together. The second constructor argument hides the
 * cursor: hidden means the default style, visible means Reversed.
 */
#include "app/verdrift_app/states/text_area_state.hpp"

#include <gtest/gtest.h>

namespace verdrift::app::states {
namespace {

constexpr std::string_view kBaseUrl = "https://gitlab.com/api";  // 22 characters

TEST(TextAreaState, StartsWithCursorAfterTheInitialText) {
  const TextAreaState hidden(kBaseUrl, true);
  EXPECT_EQ(hidden.editor().cursor(), 22U);
  EXPECT_FALSE(hidden.cursor_visible());
  EXPECT_EQ(hidden.cursor_style(), tui::Style{});
  EXPECT_EQ(hidden.get_value(), kBaseUrl);

  const TextAreaState shown("", false);
  EXPECT_EQ(shown.cursor_style(), tui::Style{}.add(tui::Modifier::Reversed));
  EXPECT_EQ(shown.get_value(), "");
}

TEST(TextAreaState, CursorVisibilityToggles) {
  TextAreaState state("x", true);
  state.set_cursor_visible(true);
  EXPECT_TRUE(contains(state.cursor_style().add_modifier, tui::Modifier::Reversed));
  state.set_cursor_visible(false);
  EXPECT_EQ(state.cursor_style(), tui::Style{});
  EXPECT_EQ(TextAreaState::cursor_line_style(), tui::Style{});
}

TEST(TextAreaState, EditsAtTheCursor) {
  TextAreaState state("ac", false);
  state.move_cursor_left();
  state.add_char(U'b');
  EXPECT_EQ(state.get_value(), "abc");
  // The cursor stands at 2, after the new "b", so two calls remove "b" and "a" and the third finds
  // it at 0.
  state.backspace();
  state.backspace();
  state.backspace();  // at the start: nothing
  EXPECT_EQ(state.get_value(), "c");
  state.move_cursor_right();
  state.delete_char();  // at the end: nothing
  EXPECT_EQ(state.get_value(), "c");
  state.move_cursor_left();
  state.delete_char();
  EXPECT_EQ(state.get_value(), "");
}

TEST(TextAreaState, WordOperations) {
  TextAreaState state("https://qa.example.com/{servicename}/version", false);
  state.backspace_word();
  EXPECT_EQ(state.get_value(), "https://qa.example.com/{servicename}/");
  // The text is now 37 characters long with the cursor at its end. The first move goes to 24, past
  // the slash and the brace, and the second to 19.
  state.move_cursor_word_left();
  state.move_cursor_word_left();
  EXPECT_EQ(state.editor().cursor(), 19U);  // start of "com"
  state.move_cursor_word_right();
  EXPECT_EQ(state.editor().cursor(), 24U);  // start of "servicename"
}

TEST(TextAreaState, PasteLeavesTheCursorAtTheEndOfTheLine) {
  TextAreaState state("https://example.com", false);
  // The text has 19 characters, so the cursor goes to 15. The paste adds three, and the cursor
  // ends at 22, the end of the line, not at 18 behind the pasted text.
  for (int i = 0; i < 4; ++i) state.move_cursor_left();  // before ".com"
  state.paste("-qa");
  EXPECT_EQ(state.get_value(), "https://example-qa.com");
  EXPECT_EQ(state.editor().cursor(), 22U);

  state.paste("/api\n");
  EXPECT_EQ(state.get_value(), "https://example-qa.com/api");
  state.move_cursor_word_left();
  // Pasted at 23, before "api". The CRLF pair inside the text becomes a single space, whereas the
  // trailing newline of the paste before was dropped.
  state.paste("first\r\nsecond");
  EXPECT_EQ(state.get_value(), "https://example-qa.com/first secondapi");
  EXPECT_EQ(state.editor().cursor(), state.editor().grapheme_count());
}

TEST(TextAreaState, SetValueReplacesTheText) {
  TextAreaState state("old", false);
  state.move_cursor_left();
  state.set_value("https://gitlab.example.com\n");
  EXPECT_EQ(state.get_value(), "https://gitlab.example.com");
  EXPECT_EQ(state.editor().cursor(), 26U);
  state.set_value("");
  EXPECT_EQ(state.get_value(), "");
  EXPECT_EQ(state.editor().cursor(), 0U);
}

}  // namespace
}  // namespace verdrift::app::states
