/*
 * Keeps one line of editable text as UTF-8 bytes beside a table of byte offsets, one per grapheme
 * cluster, with a cursor that indexes that table. An edit changes the bytes, rebuilds the table
 * and then sets the cursor afresh, since new neighbours can merge into one cluster. Motions just
 * change the index. Rendering turns the index into display columns, picks a scroll offset from
 * them, draws the visible clusters and styles the cursor last.
 */
#include "tui/text_editor.hpp"

#include <utf8proc.h>

#include <algorithm>

#include "tui/text.hpp"
#include "unicode/utf8.hpp"

namespace verdrift::tui {

namespace {

// Decodes the code point at `pos`, advancing `pos`; invalid bytes decode as U+FFFD one byte
// at a time.
char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const unicode::Decoded d = unicode::decode(text, pos);
  if (d.status != unicode::DecodeStatus::Valid) {
    ++pos;
    return unicode::kReplacementCharacter;
  }
  pos += d.length;
  return d.code_point;
}

bool is_line_break(char32_t c) { return c == U'\r' || c == U'\n'; }

bool is_control(char32_t c) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_CC;
}

bool is_word_separator(char32_t c) {
  // PC (underscore) and SO (most emoji) are absent, so they count as word characters, while '+'
  // (SM), '$' (SC) and '^' (SK) split words.
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_PD:
    case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PE:
    case UTF8PROC_CATEGORY_PI:
    case UTF8PROC_CATEGORY_PF:
    case UTF8PROC_CATEGORY_PO:
    case UTF8PROC_CATEGORY_SM:
    case UTF8PROC_CATEGORY_SC:
    case UTF8PROC_CATEGORY_SK:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string to_single_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_break = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t c = next_code_point(text, pos);
    // Line breaks and tabs are themselves control characters, so both must be handled before
    // is_control, which would drop them without leaving a space.
    if (is_line_break(c)) {
      // A break counts once something has been written, and its space waits for the next kept
      // character: "\na\r\nb\n" becomes "a b".
      pending_break = !out.empty();
      continue;
    }
    if (c == U'\t') c = U' ';
    if (is_control(c)) continue;
    if (pending_break) {
      out.push_back(' ');
      pending_break = false;
    }
    unicode::append_utf8(out, c);
  }
  return out;
}

TextEditor::TextEditor(std::string_view text) { set_text(text); }

std::string_view TextEditor::grapheme(std::size_t index) const {
  if (index >= starts_.size()) return {};
  return std::string_view(text_).substr(starts_[index], byte_of_(index + 1) - starts_[index]);
}

void TextEditor::insert_char(char32_t c) {
  if (!unicode::is_scalar_value(c)) return;
  std::string encoded;
  unicode::append_utf8(encoded, c);
  insert_text(encoded);
}

void TextEditor::insert_text(std::string_view text) {
  const std::string line = to_single_line(text);
  if (line.empty()) return;
  const std::size_t at = byte_of_(cursor_);
  text_.insert(at, line);
  reindex_();
  // The byte offset, not a cluster count, finds the new place: adding U+0301 after "e" still
  // leaves one cluster, so the cursor stays at 1 instead of going to 2.
  place_cursor_at_byte_(at + line.size());
}

void TextEditor::set_text(std::string_view text) {
  text_ = to_single_line(text);
  reindex_();
  move_end();
}

bool TextEditor::backspace() {
  if (cursor_ == 0) return false;
  // Read before erasing, while the old table is valid; the bytes ahead of this offset do not move.
  const std::size_t at = byte_of_(cursor_ - 1);
  erase_graphemes_(cursor_ - 1, cursor_);
  place_cursor_at_byte_(at);
  return true;
}

bool TextEditor::delete_forward() {
  if (cursor_ >= starts_.size()) return false;
  const std::size_t at = byte_of_(cursor_);
  erase_graphemes_(cursor_, cursor_ + 1);
  place_cursor_at_byte_(at);
  return true;
}

bool TextEditor::delete_word_backward() {
  const std::size_t start = word_start_before_(cursor_);
  if (start == cursor_) return false;
  const std::size_t at = byte_of_(start);
  erase_graphemes_(start, cursor_);
  place_cursor_at_byte_(at);
  return true;
}

void TextEditor::move_left() {
  if (cursor_ > 0) --cursor_;
}

void TextEditor::move_right() {
  if (cursor_ < starts_.size()) ++cursor_;
}

void TextEditor::move_word_left() { cursor_ = word_start_before_(cursor_); }

void TextEditor::move_word_right() {
  const std::size_t n = starts_.size();
  // Skips the rest of the current word, then the separators after it: from 0 in "ab, cd" i stops
  // at 2 and then at 4.
  std::size_t i = cursor_;
  while (i < n && !is_separator_(i)) ++i;
  while (i < n && is_separator_(i)) ++i;
  cursor_ = i;
}

std::size_t TextEditor::cursor_column() const {
  std::size_t column = 0;
  for (std::size_t i = 0; i < cursor_; ++i) column += grapheme_width(grapheme(i));
  return column;
}

std::size_t TextEditor::cursor_width() const {
  if (cursor_ >= starts_.size()) return 1;
  return std::max<std::size_t>(1, grapheme_width(grapheme(cursor_)));
}

std::size_t TextEditor::scroll_column(std::size_t width) const {
  const std::size_t column = cursor_column();
  const std::size_t mark = cursor_width();
  if (column + mark <= width) return 0;
  // A mark wider than the field cannot be shown whole; start the view at it.
  if (mark > width) return column;
  // Puts the mark's last column on the field's last: with width 10, column 12 and mark 1 the view
  // starts at 3 and shows columns 3 to 12.
  return column + mark - width;
}

void TextEditor::render(const Rect& area, Buffer& buffer, const Style& text_style,
                        const Style& cursor_style) const {
  if (area.is_empty()) return;
  const std::size_t width = area.width;
  const std::size_t scroll = scroll_column(width);
  const std::size_t view_end = scroll + width;
  const auto y = area.y;
  const auto x_of = [&](std::size_t column) {
    return static_cast<std::uint16_t>(area.x + (column - scroll));
  };
  const auto blanks = [&](std::size_t from, std::size_t to) {
    for (std::size_t c = std::max(from, scroll); c < std::min(to, view_end); ++c) {
      buffer.set_string(x_of(c), y, " ", text_style);
    }
  };

  std::size_t column = 0;
  for (std::size_t i = 0; i < starts_.size() && column < view_end; ++i) {
    const std::string_view g = grapheme(i);
    const std::size_t w = tui::grapheme_width(g);
    if (w > 0) {
      // With scroll 3, a two-column cluster at 2 blanks column 3 alone, and one that ends by
      // column 3 blanks nothing because its clipped range is empty.
      if (column < scroll || column + w > view_end) {
        blanks(column, column + w);
      } else {
        buffer.put_grapheme(x_of(column), y, Grapheme{g, static_cast<std::uint8_t>(w)}, text_style,
                            area.right());
      }
    }
    column += w;
  }

  const std::size_t mark = cursor_column();
  if (mark < scroll || mark >= view_end) return;
  if (cursor_ >= starts_.size()) buffer.set_string(x_of(mark), y, " ", text_style);
  // A two-column cluster in a one-column field has its mark cut to 1, which keeps the style inside
  // the area.
  const std::size_t mark_width = std::min(cursor_width(), view_end - mark);
  buffer.set_style(Rect(x_of(mark), y, static_cast<std::uint16_t>(mark_width), 1), cursor_style);
}

// Must follow each change to text_ before offsets are used again. It leaves cursor_ alone, so the
// index may be stale until the caller resets it.
void TextEditor::reindex_() {
  // The screen's own segmentation, so the cursor moves exactly one drawn cluster at a time.
  starts_.clear();
  const auto range = graphemes(text_);
  for (auto it = range.begin(); it != range.end(); ++it) starts_.push_back(it.offset());
}

void TextEditor::place_cursor_at_byte_(std::size_t offset) {
  // The offsets ascend, so a binary search works; an offset inside a merged cluster goes to the
  // next start, or past the last cluster.
  const auto it = std::lower_bound(starts_.begin(), starts_.end(), offset);
  cursor_ = static_cast<std::size_t>(it - starts_.begin());
}

std::size_t TextEditor::byte_of_(std::size_t grapheme_index) const {
  return grapheme_index < starts_.size() ? starts_[grapheme_index] : text_.size();
}

void TextEditor::erase_graphemes_(std::size_t from, std::size_t to) {
  const std::size_t begin = byte_of_(from);
  text_.erase(begin, byte_of_(to) - begin);
  reindex_();
}

std::size_t TextEditor::word_start_before_(std::size_t index) const {
  // Skips separators first, then the word before them: from 7 in "ab cd, " i stops at 5 and then
  // at 3.
  std::size_t i = index;
  while (i > 0 && is_separator_(i - 1)) --i;
  while (i > 0 && !is_separator_(i - 1)) --i;
  return i;
}

bool TextEditor::is_separator_(std::size_t index) const {
  const std::string_view g = grapheme(index);
  std::size_t pos = 0;
  return !g.empty() && is_word_separator(next_code_point(g, pos));
}

}  // namespace verdrift::tui
