#include "tui/widgets/reflow.hpp"

#include <algorithm>

namespace verdrift::tui::widgets {

namespace {

std::size_t byte_count(const Line& line) {
  std::size_t bytes = 0;
  for (const Span& span : line.spans) bytes += span.content.size();
  return bytes;
}

// Room for the graphemes of one line at the end of `out.graphemes`: a line has at most one
// cluster per byte. The destructor gives back what was not used.
class LineStore {
 public:
  LineStore(Reflow& out, std::size_t line_bytes) : out_(out), size_(out.graphemes.size()) {
    out.graphemes.resize(size_ + line_bytes);
    data_ = out.graphemes.data();
  }
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;
  ~LineStore() { out_.graphemes.resize(size_); }

  std::size_t size() const { return size_; }
  StyledGrapheme& operator[](std::size_t i) { return data_[i]; }
  void push(const char* data, std::size_t size, std::uint32_t style, std::uint32_t width) {
    data_[size_++] = {data, size, style, width};
  }

 private:
  Reflow& out_;
  StyledGrapheme* data_;
  std::size_t size_;
};

// Lays out one line, grapheme by grapheme. Graphemes go straight into the output; the
// current word and the spaces before it stay pending (as index ranges) until it is known
// whether the word fits on the row. Rows are ranges, so spaces at a break simply fall
// between two rows.
class LineWrapper {
 public:
  LineWrapper(Reflow& out, std::uint16_t width, Alignment alignment, std::size_t max_rows,
              std::size_t line_bytes)
      : out_(out),
        store_(out, line_bytes),
        width_(width),
        alignment_(alignment),
        max_rows_(max_rows),
        row_begin_(store_.size()),
        spaces_begin_(row_begin_),
        word_begin_(row_begin_) {}

  // False once enough rows are complete.
  bool push(const char* data, std::size_t size, std::uint32_t style, std::uint32_t width) {
    if (size == 1 && *data == ' ') {
      if (leading_) {
        // Indentation is kept, and broken like any text when it is wider than the area.
        store_.push(data, size, style, width);
        place(store_.size() - 1);
        spaces_begin_ = word_begin_ = store_.size();
      } else {
        if (word_width_ > 0) flush_word();
        store_.push(data, size, style, width);
        spaces_width_ += width;
        word_begin_ = store_.size();
      }
    } else {
      leading_ = false;
      store_.push(data, size, style, width);
      word_width_ += width;
    }
    return !full_;
  }

  void finish() {
    if (word_width_ > 0) flush_word();
    // Spaces at the end of the line stay while they fit.
    std::size_t end = spaces_begin_;
    while (end < store_.size() && row_width_ + store_[end].width <= width_) {
      row_width_ += store_[end++].width;
    }
    if (!full_) end_row(end, store_.size());
  }

 private:
  // Ends the current row before index `end`; the next one starts at `next`.
  void end_row(std::size_t end, std::size_t next) {
    out_.rows.push_back({row_begin_, end, row_width_, alignment_});
    full_ = out_.rows.size() >= max_rows_;
    row_begin_ = next;
    row_width_ = 0;
  }

  // Adds grapheme `i` (the last one pushed so far is at or after it) to the row, starting a
  // new row first when it does not fit. A grapheme wider than the whole area cannot be shown
  // and gets width 0, which drawing skips.
  void place(std::size_t i) {
    StyledGrapheme& g = store_[i];
    if (row_width_ + g.width > width_) {
      if (row_width_ > 0) end_row(i, i);
      if (g.width > width_) {
        g.width = 0;
        return;
      }
    }
    row_width_ += g.width;
  }

  void flush_word() {
    const std::size_t end = store_.size();
    if (row_width_ + spaces_width_ + word_width_ <= width_) {
      row_width_ += spaces_width_ + word_width_;
    } else if (word_width_ <= width_) {
      // The break replaces the spaces before the word.
      if (row_width_ > 0) {
        end_row(spaces_begin_, word_begin_);
      } else {
        row_begin_ = word_begin_;
      }
      row_width_ = word_width_;
    } else {
      // Too long for any row: fill the current row and go on below.
      if (row_width_ + spaces_width_ < width_) {
        row_width_ += spaces_width_;
      } else if (row_width_ > 0) {
        end_row(spaces_begin_, word_begin_);
      } else {
        row_begin_ = word_begin_;
      }
      for (std::size_t i = word_begin_; i < end; ++i) place(i);
    }
    spaces_begin_ = word_begin_ = end;
    spaces_width_ = 0;
    word_width_ = 0;
  }

  Reflow& out_;
  LineStore store_;
  std::size_t width_;
  Alignment alignment_;
  std::size_t max_rows_;
  bool full_ = false;
  std::size_t row_begin_;
  std::size_t row_width_ = 0;
  bool leading_ = true;
  std::size_t spaces_begin_;  // pending spaces: [spaces_begin_, word_begin_)
  std::size_t spaces_width_ = 0;
  std::size_t word_begin_;  // pending word: [word_begin_, end of the output)
  std::size_t word_width_ = 0;
};

// One row per line, cut where the next grapheme would not fit.
void cut_line(Reflow& out, const Line& line, const Style& line_style, std::uint16_t width,
              Alignment alignment) {
  LineStore store(out, byte_count(line));
  const std::size_t first = store.size();
  std::size_t line_width = 0;
  bool cut = false;
  for (auto span = line.spans.begin(); !cut && span != line.spans.end(); ++span) {
    const auto style = static_cast<std::uint32_t>(out.styles.size());
    out.styles.push_back(line_style.patch(span->style));
    for (const Grapheme& g : graphemes(span->content)) {
      if (g.width == 0) continue;
      if (line_width + g.width > width) {
        cut = true;  // the rest could not be shown
        break;
      }
      store.push(g.text.data(), g.text.size(), style, g.width);
      line_width += g.width;
    }
  }
  // A cut row counts as full, so that it is shown from its start whatever its alignment.
  out.rows.push_back({first, store.size(), cut ? std::size_t{width} : line_width, alignment});
}

// False once `max_rows` rows are complete.
bool wrap_line(Reflow& out, const Line& line, const Style& line_style, std::uint16_t width,
               Alignment alignment, std::size_t max_rows) {
  LineWrapper wrapper(out, width, alignment, max_rows, byte_count(line));
  for (const Span& span : line.spans) {
    const auto style = static_cast<std::uint32_t>(out.styles.size());
    out.styles.push_back(line_style.patch(span.style));
    for (const Grapheme& g : graphemes(span.content)) {
      if (g.width != 0 && !wrapper.push(g.text.data(), g.text.size(), style, g.width)) return false;
    }
  }
  wrapper.finish();
  return true;
}

}  // namespace

Reflow reflow(const Text& text, std::uint16_t width, bool wrap, std::size_t max_rows) {
  Reflow out;
  out.rows.reserve(std::min(text.lines.size(), max_rows));
  for (const Line& line : text.lines) {
    if (out.rows.size() >= max_rows) break;
    const Alignment alignment = line.alignment.value_or(text.alignment.value_or(Alignment::Left));
    const Style line_style = text.style.patch(line.style);
    if (!wrap) {
      cut_line(out, line, line_style, width, alignment);
    } else if (!wrap_line(out, line, line_style, width, alignment, max_rows)) {
      break;
    }
  }
  return out;
}

}  // namespace verdrift::tui::widgets
