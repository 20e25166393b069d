/*
 * Draws a list into a buffer, scrolled so that the highlighted item shows. `render` clips the
 * target to the buffer, lays down the base style and the block, then corrects the caller's state,
 * which carries the scroll position from one drawing to the next. `visible_range_` picks the items
 * from that state, and `render_item_text_` writes each one's text beside the gutter.
 */
#include "tui/widgets/list.hpp"

#include <algorithm>

namespace verdrift::tui::widgets {

// Needs at least one item, or `size() - 1` would wrap around, and a selection already clamped;
// `render` sees to both before the call. With one-row items, height 3, offset 0 and item 4
// selected, the five rows from 0 to 4 shrink to three, giving {2, 5}. An item taller than the
// window stops the loop at itself, so its top shows.
std::pair<std::size_t, std::size_t> List::visible_range_(ListState& state,
                                                         std::size_t height) const {
  std::size_t first = std::min(state.offset, items_.size() - 1);
  if (state.selected) {
    const std::size_t selected = *state.selected;
    first = std::min(first, selected);
    // Move down until the highlighted item's rows fit in the window.
    std::size_t rows = 0;
    for (std::size_t i = first; i <= selected; ++i) rows += items_[i].height();
    while (rows > height && first < selected) rows -= items_[first++].height();
  }
  std::size_t last = first;
  std::size_t rows = 0;
  while (last < items_.size() && rows < height) rows += items_[last++].height();
  state.offset = first;
  return {first, last};
}

void List::render_item_text_(const Text& text, std::uint16_t x, std::uint16_t y,
                             std::uint16_t width, std::uint16_t rows, Buffer& buffer) {
  for (std::uint16_t r = 0; r < rows && r < text.lines.size(); ++r) {
    const Line& line = text.lines[r];
    const Alignment alignment = line.alignment.value_or(text.alignment.value_or(Alignment::Left));
    std::uint16_t start = x;
    if (alignment != Alignment::Left) {
      const std::size_t w = line.width();
      const std::size_t free = w < width ? width - w : 0;
      start = static_cast<std::uint16_t>(x + (alignment == Alignment::Center ? free / 2 : free));
    }
    buffer.set_line(start, static_cast<std::uint16_t>(y + r), line, std::size_t{x} + width - start,
                    text.style);
  }
}

void List::render(const Rect& area, Buffer& buffer) const {
  ListState none;
  render(area, buffer, none);
}

void List::render(const Rect& target, Buffer& buffer, ListState& state) const {
  const Rect area = target.intersection(buffer.area());
  if (area.is_empty()) return;
  buffer.set_style(area, style_);
  Rect inner = area;
  if (block_) {
    block_->render(area, buffer);
    inner = block_->inner(area);
  }
  if (items_.empty()) {
    state.offset = 0;
    return;
  }
  // Done before the check for room, so the caller's selection is corrected even when nothing can
  // be drawn.
  if (state.selected) state.selected = std::min(*state.selected, items_.size() - 1);
  if (inner.is_empty()) return;

  const auto [first, last] = visible_range_(state, inner.height);
  const bool gutter = spacing_ == HighlightSpacing::Always ||
                      (spacing_ == HighlightSpacing::WhenSelected && state.selected.has_value());
  const std::uint16_t gutter_width = gutter ? static_cast<std::uint16_t>(std::min<std::size_t>(
                                                  display_width(highlight_symbol_), inner.width))
                                            : 0;
  std::uint16_t y = inner.y;
  for (std::size_t i = first; i < last && y < inner.bottom(); ++i) {
    const ListItem& item = items_[i];
    // The last visible item may only partly fit: one of 3 rows with 2 left is cut to 2.
    const auto rows =
        static_cast<std::uint16_t>(std::min<std::size_t>(item.height(), inner.bottom() - y));
    const Rect row_area{inner.x, y, inner.width, rows};
    buffer.set_style(row_area, item.style);
    const bool highlighted = state.selected == i;
    if (highlighted && gutter_width > 0) {
      buffer.set_stringn(inner.x, y, highlight_symbol_, gutter_width, {});
    }
    render_item_text_(item.content, static_cast<std::uint16_t>(inner.x + gutter_width), y,
                      static_cast<std::uint16_t>(inner.width - gutter_width), rows, buffer);
    // Comes after the text, so that the highlight lands on top of the item's and the text's own
    // styles.
    if (highlighted) buffer.set_style(row_area, highlight_style_);
    y = static_cast<std::uint16_t>(y + rows);
  }
}

}  // namespace verdrift::tui::widgets
