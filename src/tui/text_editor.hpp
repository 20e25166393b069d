#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/style.hpp"

namespace verdrift::tui {

// A one-line text editor: the text, a cursor counted in grapheme clusters, and the editing
// operations of a shell line editor. It holds no styles and never touches the terminal.
//
// One line only: text that arrives with line breaks (paste, set_text) is folded onto the line
// by `to_single_line`, so what the field shows is always exactly its value.
//
// Word rule (word motions and delete-word): a word is a run of letters, digits, marks,
// underscores and other symbols (emoji, CJK); whitespace and punctuation such as / . : - ? & =
// separate words, so on "https://host.example/api" word motions stop at "https", "host",
// "example" and "api", as in a shell line editor.
class TextEditor {
 public:
  TextEditor() = default;
  // Starts with `text` (folded onto one line), cursor at the end.
  explicit TextEditor(std::string_view text);

  [[nodiscard]] const std::string& text() const { return text_; }
  [[nodiscard]] bool empty() const { return text_.empty(); }
  // Cursor as the number of grapheme clusters before it (0 .. grapheme_count()).
  [[nodiscard]] std::size_t cursor() const { return cursor_; }
  [[nodiscard]] std::size_t grapheme_count() const { return starts_.size(); }
  [[nodiscard]] std::string_view grapheme(std::size_t index) const;

  // Inserts one character (a Unicode scalar value) at the cursor; the cursor moves past it.
  // Control characters are ignored, except tab, which becomes a space.
  void insert_char(char32_t c);
  // Inserts `text` folded onto one line; the cursor moves past it.
  void insert_text(std::string_view text);
  // Replaces the whole text; the cursor goes to the end.
  void set_text(std::string_view text);

  // Return whether anything changed.
  bool backspace();
  bool delete_forward();
  bool delete_word_backward();

  void move_left();
  void move_right();
  void move_home() { cursor_ = 0; }
  void move_end() { cursor_ = starts_.size(); }
  void move_word_left();
  void move_word_right();

  // Display columns taken by the text before the cursor.
  [[nodiscard]] std::size_t cursor_column() const;
  // Columns the cursor mark takes: the width of the grapheme under it, or 1 at the end.
  [[nodiscard]] std::size_t cursor_width() const;
  // First display column shown in a field `width` columns wide so that the cursor mark is
  // visible: 0 while it fits, otherwise the cursor sits at the right edge.
  [[nodiscard]] std::size_t scroll_column(std::size_t width) const;

  // Draws the line into the first row of `area`, scrolled by `scroll_column(area.width)`, in
  // `text_style`, with `cursor_style` patched onto the cells of the cursor mark. A wide
  // grapheme cut by either edge shows as blanks.
  void render(const Rect& area, Buffer& buffer, const Style& text_style,
              const Style& cursor_style) const;

 private:
  void reindex_();
  // Cursor to the grapheme boundary at or after byte `offset`.
  void place_cursor_at_byte_(std::size_t offset);
  [[nodiscard]] std::size_t byte_of_(std::size_t grapheme_index) const;
  void erase_graphemes_(std::size_t from, std::size_t to);
  [[nodiscard]] std::size_t word_start_before_(std::size_t index) const;
  [[nodiscard]] bool is_separator_(std::size_t index) const;

  std::string text_;
  std::vector<std::size_t> starts_;  // byte offset where each grapheme starts
  std::size_t cursor_ = 0;
};

// Folds text onto one line: invalid UTF-8 becomes U+FFFD, tabs become spaces, line breaks at
// either end are dropped, each inner run of line breaks (CR, LF, CR LF, ...) becomes one space,
// and other control characters are dropped.
std::string to_single_line(std::string_view text);

}  // namespace verdrift::tui
