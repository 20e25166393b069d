#include "tui/widgets/reflow.hpp"

#include <algorithm>

namespace verdrift::tui::widgets {

namespace {

bool is_space(std::string_view symbol) { return symbol.size() == 1 && symbol[0] == ' '; }

// Lays out one line, grapheme by grapheme. Graphemes go straight into the output; the
// current word and the spaces before it stay pending (as index ranges) until it is known
// whether the word fits on the row. Rows are ranges, so spaces at a break simply fall
// between two rows.
class LineWrapper {
 public:
  LineWrapper(Reflow& out, std::uint16_t width, Alignment alignment, std::size_t max_rows)
      : out_(out), width_(width), alignment_(alignment), max_rows_(max_rows),
        row_begin_(out.graphemes.size()), spaces_begin_(row_begin_), word_begin_(row_begin_) {}

  // False once enough rows are complete.
  bool push(const StyledGrapheme& g) {
    if (is_space(g.symbol)) {
      if (leading_) {
        // Indentation is kept, and broken like any text when it is wider than the area.
        out_.graphemes.push_back(g);
        place(out_.graphemes.size() - 1);
        spaces_begin_ = word_begin_ = out_.graphemes.size();
      } else {
        if (word_width_ > 0) flush_word();
        out_.graphemes.push_back(g);
        spaces_width_ += g.width;
        word_begin_ = out_.graphemes.size();
      }
    } else {
      leading_ = false;
      out_.graphemes.push_back(g);
      word_width_ += g.width;
    }
    return out_.rows.size() < max_rows_;
  }

  void finish() {
    if (word_width_ > 0) flush_word();
    // Spaces at the end of the line stay while they fit.
    std::size_t end = spaces_begin_;
    while (end < out_.graphemes.size() && row_width_ + out_.graphemes[end].width <= width_) {
      row_width_ += out_.graphemes[end++].width;
    }
    if (out_.rows.size() < max_rows_) end_row(end, out_.graphemes.size());
  }

 private:
  // Ends the current row before index `end`; the next one starts at `next`.
  void end_row(std::size_t end, std::size_t next) {
    out_.rows.push_back({row_begin_, end, row_width_, alignment_});
    row_begin_ = next;
    row_width_ = 0;
  }

  // Adds grapheme `i` (the last one pushed so far is at or after it) to the row, starting a
  // new row first when it does not fit. A grapheme wider than the whole area cannot be shown
  // and gets width 0, which drawing skips.
  void place(std::size_t i) {
    StyledGrapheme& g = out_.graphemes[i];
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
    const std::size_t end = out_.graphemes.size();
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
  std::uint16_t width_;
  Alignment alignment_;
  std::size_t max_rows_;
  std::size_t row_begin_;
  std::size_t row_width_ = 0;
  bool leading_ = true;
  std::size_t spaces_begin_;  // pending spaces: [spaces_begin_, word_begin_)
  std::size_t spaces_width_ = 0;
  std::size_t word_begin_;    // pending word: [word_begin_, end of the output)
  std::size_t word_width_ = 0;
};

}  // namespace

Reflow reflow(const Text& text, std::uint16_t width, bool wrap, std::size_t max_rows) {
  Reflow out;
  std::size_t bytes = 0;
  for (const Line& line : text.lines) {
    for (const Span& span : line.spans) bytes += span.content.size();
  }
  // No more graphemes than bytes, nor than the rows asked for can hold.
  out.graphemes.reserve(std::min(bytes, max_rows > bytes ? bytes : max_rows * std::size_t{width}));
  out.rows.reserve(std::min(text.lines.size(), max_rows));
  for (const Line& line : text.lines) {
    if (out.rows.size() >= max_rows) break;
    const Alignment alignment = line.alignment.value_or(text.alignment.value_or(Alignment::Left));
    const Style line_style = text.style.patch(line.style);
    if (!wrap) {
      const std::size_t first = out.graphemes.size();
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
          out.graphemes.push_back({g.text, style, g.width});
          line_width += g.width;
        }
      }
      // A cut row counts as full, so that it is shown from its start whatever its alignment.
      out.rows.push_back({first, out.graphemes.size(), cut ? std::size_t{width} : line_width, alignment});
      continue;
    }
    LineWrapper wrapper(out, width, alignment, max_rows);
    bool more = true;
    for (auto span = line.spans.begin(); more && span != line.spans.end(); ++span) {
      const auto style = static_cast<std::uint32_t>(out.styles.size());
      out.styles.push_back(line_style.patch(span->style));
      for (const Grapheme& g : graphemes(span->content)) {
        if (g.width == 0) continue;
        if (!(more = wrapper.push({g.text, style, g.width}))) break;
      }
    }
    if (more) wrapper.finish();
  }
  return out;
}

}  // namespace verdrift::tui::widgets
