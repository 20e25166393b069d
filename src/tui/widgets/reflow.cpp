#include "tui/widgets/reflow.hpp"

namespace verdrift::tui::widgets {

namespace {

bool is_space(const StyledGrapheme& g) { return g.symbol == " "; }

// Wraps the graphemes [first, out.graphemes.size()) of one line into rows.
class LineWrapper {
 public:
  LineWrapper(Reflow& out, std::size_t first, std::uint16_t width, Alignment alignment)
      : out_(out), width_(width), alignment_(alignment), row_begin_(first) {}

  void run() {
    auto& g = out_.graphemes;
    const std::size_t end = g.size();
    std::size_t i = row_begin_;
    bool leading = true;  // still in the spaces the line starts with
    std::size_t write = row_begin_;  // graphemes are compacted in place as spaces drop out
    row_begin_ = write;
    while (i < end) {
      std::size_t j = i;
      const bool space = is_space(g[i]);
      std::size_t token_width = 0;
      while (j < end && is_space(g[j]) == space) token_width += g[j++].width;
      if (space && !leading) {
        if (row_width_ == 0 && wrapped_) {
          // Spaces at the start of a wrapped row belong to the break.
        } else if (row_width_ + token_width <= width_) {
          write = append(i, j, write, token_width);
        } else {
          break_row(write);
        }
      } else if (row_width_ + token_width <= width_) {
        write = append(i, j, write, token_width);
      } else {
        if (row_width_ > 0 && token_width <= width_) break_row(write);
        // What still does not fit is broken between graphemes.
        for (std::size_t k = i; k < j; ++k) {
          if (row_width_ + g[k].width > width_) {
            if (row_width_ == 0) continue;  // wider than the whole area: cannot be shown
            break_row(write);
          }
          write = append(k, k + 1, write, g[k].width);
        }
      }
      leading = leading && space;
      i = j;
    }
    finish_row(write);
    g.resize(write);
  }

 private:
  std::size_t append(std::size_t from, std::size_t to, std::size_t write, std::size_t width) {
    auto& g = out_.graphemes;
    for (std::size_t k = from; k < to; ++k) g[write++] = g[k];
    row_width_ += width;
    return write;
  }

  void break_row(std::size_t write) {
    // Spaces before the break belong to it.
    std::size_t end = write;
    while (end > row_begin_ && is_space(out_.graphemes[end - 1])) {
      --end;
      row_width_ -= out_.graphemes[end].width;
    }
    out_.rows.push_back({row_begin_, end, row_width_, alignment_});
    row_begin_ = write;
    row_width_ = 0;
    wrapped_ = true;
  }

  void finish_row(std::size_t write) {
    out_.rows.push_back({row_begin_, write, row_width_, alignment_});
  }

  Reflow& out_;
  std::uint16_t width_;
  Alignment alignment_;
  std::size_t row_begin_;
  std::size_t row_width_ = 0;
  bool wrapped_ = false;
};

}  // namespace

Reflow reflow(const Text& text, std::uint16_t width, bool wrap) {
  Reflow out;
  for (const Line& line : text.lines) {
    const Alignment alignment = line.alignment.value_or(text.alignment.value_or(Alignment::Left));
    const Style line_style = text.style.patch(line.style);
    const std::size_t first = out.graphemes.size();
    std::size_t line_width = 0;
    for (const Span& span : line.spans) {
      const Style style = line_style.patch(span.style);
      for (const Grapheme& g : graphemes(span.content)) {
        if (g.width == 0) continue;
        out.graphemes.push_back({g.text, g.width, style});
        line_width += g.width;
      }
    }
    if (!wrap || line_width <= width) {
      out.rows.push_back({first, out.graphemes.size(), line_width, alignment});
      continue;
    }
    LineWrapper(out, first, width, alignment).run();
  }
  return out;
}

}  // namespace verdrift::tui::widgets
