#pragma once

#include <string>
#include <string_view>

#include "tui/style.hpp"
#include "tui/text_editor.hpp"

namespace verdrift::app::states {

// A one-line text input: the editor plus how its cursor is drawn. The value is the editor's
// line; line breaks in pasted or set text are folded onto that line (see tui::TextEditor), so
// the field never holds text the user cannot see.
class TextAreaState {
 public:
  // Cursor at the end of `initial`; the cursor mark is hidden when `hide_cursor` is set.
  TextAreaState(std::string_view initial, bool hide_cursor);

  void add_char(char32_t c) { editor_.insert_char(c); }
  void backspace() { editor_.backspace(); }
  // Deletes the character under the cursor (the Delete key).
  void delete_char() { editor_.delete_forward(); }
  void backspace_word() { editor_.delete_word_backward(); }
  void move_cursor_left() { editor_.move_left(); }
  void move_cursor_right() { editor_.move_right(); }
  void move_cursor_word_left() { editor_.move_word_left(); }
  void move_cursor_word_right() { editor_.move_word_right(); }
  // Inserts at the cursor, then puts the cursor at the end of the line.
  void paste(std::string_view text);

  [[nodiscard]] std::string get_value() const { return editor_.text(); }
  void set_value(std::string_view text) { editor_.set_text(text); }
  void set_cursor_visible(bool visible);

  [[nodiscard]] const tui::TextEditor& editor() const { return editor_; }
  [[nodiscard]] bool cursor_visible() const { return cursor_visible_; }
  // Reversed video while the cursor is shown, nothing otherwise.
  [[nodiscard]] tui::Style cursor_style() const;
  // The line under the cursor is not highlighted.
  [[nodiscard]] static tui::Style cursor_line_style() { return {}; }

 private:
  tui::TextEditor editor_;
  bool cursor_visible_;
};

}  // namespace verdrift::app::states
