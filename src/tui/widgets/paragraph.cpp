/*
 * Draws styled text into a buffer, with optional frame, alignment and scrolling. `render` clips
 * the target, applies the base style and the block, and has `reflow` turn the text into rows for
 * the width left inside. Each row is then written grapheme by grapheme, with plain ASCII gathered
 * into runs.
 */
#include "tui/widgets/paragraph.hpp"

#include "tui/widgets/reflow.hpp"

namespace verdrift::tui::widgets {

namespace {

bool is_ascii_cell(const StyledGrapheme& g) {
  return g.size == 1 && g.width == 1 && g.data[0] >= 0x20 && g.data[0] < 0x7F;
}

}  // namespace

std::size_t Paragraph::line_count(std::uint16_t width) const {
  // Lays out the whole text on each call, with no row limit.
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

  // Rows scrolled past must be laid out too, since row numbers count from the top: scroll 5 with
  // 10 rows visible asks for 15.
  const Reflow layout = reflow(text_, inner.width, wrap_, std::size_t{scroll_} + inner.height);
  std::uint16_t y = inner.y;
  for (std::size_t r = scroll_; r < layout.rows.size() && y < inner.bottom(); ++r, ++y) {
    const ReflowRow& row = layout.rows[r];
    // A row wider than the area shows its start, whatever its alignment.
    const std::size_t free = row.width < inner.width ? inner.width - row.width : 0;
    std::size_t x = inner.x;
    if (row.alignment == Alignment::Center) x += free / 2;
    if (row.alignment == Alignment::Right) x += free;
    for (std::size_t i = row.begin; i < row.end && x < inner.right();) {
      const StyledGrapheme& g = layout.graphemes[i];
      const Style& style = layout.styles[g.style];
      // One-byte printable graphemes that lie side by side in the same span go as one run.
      std::size_t end = i;
      // The pointer test matters because `reflow` leaves out zero-width clusters: neighbours in
      // `graphemes` may have other bytes between them, which a run would wrongly include.
      while (end < row.end && is_ascii_cell(layout.graphemes[end]) &&
             layout.graphemes[end].data == g.data + (end - i) &&
             layout.graphemes[end].style == g.style) {
        ++end;
      }
      if (end > i) {
        x = buffer.put_ascii_run(static_cast<std::uint16_t>(x), y, {g.data, end - i}, style,
                                 inner.right());
        i = end;
        continue;
      }
      if (x + g.width > inner.right()) break;
      x += buffer.put_grapheme(static_cast<std::uint16_t>(x), y,
                               {g.symbol(), static_cast<std::uint8_t>(g.width)}, style,
                               inner.right());
      ++i;
    }
  }
}

}  // namespace verdrift::tui::widgets
