#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/text.hpp"
#include "tui/widgets/block.hpp"

namespace verdrift::tui::widgets {

// A text, optionally framed, optionally wrapped (see `reflow` for the rules), aligned and
// scrolled down by a number of rows.
class Paragraph {
 public:
  explicit Paragraph(Text text) : text_(std::move(text)) {}

  Paragraph& block(Block b) & {
    block_ = std::move(b);
    return *this;
  }
  Paragraph&& block(Block b) && { return std::move(block(std::move(b))); }
  // The style of the whole area (under the block's and the text's).
  Paragraph& style(Style s) & {
    style_ = s;
    return *this;
  }
  Paragraph&& style(Style s) && { return std::move(style(s)); }
  // Breaks long lines at spaces; leading spaces are kept.
  Paragraph& wrap(bool enabled = true) & {
    wrap_ = enabled;
    return *this;
  }
  Paragraph&& wrap(bool enabled = true) && { return std::move(wrap(enabled)); }
  // For lines without an alignment of their own.
  Paragraph& alignment(Alignment a) & {
    text_.alignment = a;
    return *this;
  }
  Paragraph&& alignment(Alignment a) && { return std::move(alignment(a)); }
  // Rows skipped at the top (after wrapping).
  Paragraph& scroll(std::uint16_t rows) & {
    scroll_ = rows;
    return *this;
  }
  Paragraph&& scroll(std::uint16_t rows) && { return std::move(scroll(rows)); }

  // Rows the text takes at a given content width (after wrapping, before scrolling).
  std::size_t line_count(std::uint16_t width) const;

  void render(const Rect& area, Buffer& buffer) const;

 private:
  Text text_;
  std::optional<Block> block_;
  Style style_;
  bool wrap_ = false;
  std::uint16_t scroll_ = 0;
};

}  // namespace verdrift::tui::widgets
