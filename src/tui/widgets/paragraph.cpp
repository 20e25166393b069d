#include "tui/widgets/paragraph.hpp"

#include "tui/widgets/reflow.hpp"

namespace verdrift::tui::widgets {

std::size_t Paragraph::line_count(std::uint16_t width) const {
  return reflow(text_, width, wrap_).rows.size();
}

void Paragraph::render(const Rect& target, Buffer& buffer) const {
  const Rect area = target.intersection(buffer.area());
  if (area.is_empty()) return;
  buffer.set_style(area, style_);
  Rect inner = area;
  if (block_) {
    block_->render(area, buffer);
    inner = block_->inner(area);
  }
  if (inner.is_empty()) return;

  const Reflow layout = reflow(text_, inner.width, wrap_, std::size_t{scroll_} + inner.height);
  std::uint16_t y = inner.y;
  for (std::size_t r = scroll_; r < layout.rows.size() && y < inner.bottom(); ++r, ++y) {
    const ReflowRow& row = layout.rows[r];
    // A row wider than the area shows its start, whatever its alignment.
    const std::size_t free = row.width < inner.width ? inner.width - row.width : 0;
    std::size_t x = inner.x;
    if (row.alignment == Alignment::Center) x += free / 2;
    if (row.alignment == Alignment::Right) x += free;
    for (std::size_t i = row.begin; i < row.end; ++i) {
      const StyledGrapheme& g = layout.graphemes[i];
      if (x + g.width > inner.right()) break;
      x += buffer.put_grapheme(static_cast<std::uint16_t>(x), y, {g.symbol, g.width}, layout.styles[g.style],
                               inner.right());
    }
  }
}

}  // namespace verdrift::tui::widgets
