/*
 * Draws a frame in layers: the base style over the whole area, then the borders, then the titles,
 * so later layers overwrite earlier ones. The content rectangle is computed separately from the
 * same border, title and padding settings, and callers use it to place what goes inside. Titles
 * are grouped by row and alignment, and each group is drawn as a single joined line.
 */
#include "tui/widgets/block.hpp"

#include <algorithm>

namespace verdrift::tui::widgets {

namespace {

// The second operand is 32-bit so that a border plus two large paddings can be summed without
// wrapping before the comparison.
std::uint16_t sub_sat(std::uint16_t a, std::uint32_t b) {
  return static_cast<std::uint16_t>(a > b ? a - b : 0);
}

}  // namespace

bool Block::has_titles_(TitlePosition position) const {
  return std::any_of(titles_.begin(), titles_.end(),
                     [position](const Title& t) { return t.position == position; });
}

Rect Block::inner(const Rect& area) const {
  const std::uint32_t left = (has(borders_, Borders::Left) ? 1U : 0U) + padding_.left;
  const std::uint32_t right = (has(borders_, Borders::Right) ? 1U : 0U) + padding_.right;
  // A border and a title on the same edge share one row, so together they take 1, not 2.
  const bool top_row = has(borders_, Borders::Top) || has_titles_(TitlePosition::Top);
  const bool bottom_row = has(borders_, Borders::Bottom) || has_titles_(TitlePosition::Bottom);
  const std::uint32_t top = (top_row ? 1U : 0U) + padding_.top;
  const std::uint32_t bottom = (bottom_row ? 1U : 0U) + padding_.bottom;
  // Oversized insets stop at the far edge: for x 5, width 3 and a left inset of 5, x becomes 8
  // rather than 10 and the width 0.
  const auto x = static_cast<std::uint16_t>(std::min<std::uint32_t>(area.x + left, area.right()));
  const auto y = static_cast<std::uint16_t>(std::min<std::uint32_t>(area.y + top, area.bottom()));
  return {x, y, sub_sat(area.width, left + right), sub_sat(area.height, top + bottom)};
}

void Block::render(const Rect& target, Buffer& buffer) const {
  // Clipping comes first, so a frame that overhangs the buffer gets its borders at the visible
  // edges.
  const Rect area = target.intersection(buffer.area());
  if (area.is_empty()) return;
  buffer.set_style(area, style_);
  render_borders_(area, buffer);
  render_titles_(area, buffer, TitlePosition::Top);
  render_titles_(area, buffer, TitlePosition::Bottom);
}

void Block::render_borders_(const Rect& area, Buffer& buffer) const {
  // Border glyphs are single columns by contract, so they skip segmentation.
  const auto put = [&](std::uint16_t x, std::uint16_t y, std::string_view symbol) {
    buffer.put_grapheme(x, y, {symbol, 1}, border_style_, area.right());
  };
  // Subtracting 1 relies on render having returned already for an empty area.
  const std::uint16_t last_x = area.right() - 1;
  const std::uint16_t last_y = area.bottom() - 1;
  const bool left = has(borders_, Borders::Left);
  const bool right = has(borders_, Borders::Right);
  const bool top = has(borders_, Borders::Top);
  const bool bottom = has(borders_, Borders::Bottom);
  for (std::uint16_t y = area.y; y < area.bottom(); ++y) {
    if (left) put(area.x, y, set_.vertical_left);
    if (right) put(last_x, y, set_.vertical_right);
  }
  for (std::uint16_t x = area.x; x < area.right(); ++x) {
    if (top) put(x, area.y, set_.horizontal_top);
    if (bottom) put(x, last_y, set_.horizontal_bottom);
  }
  // Corners go last because both loops above have written a side glyph into these cells.
  if (top && left) put(area.x, area.y, set_.top_left);
  if (top && right) put(last_x, area.y, set_.top_right);
  if (bottom && left) put(area.x, last_y, set_.bottom_left);
  if (bottom && right) put(last_x, last_y, set_.bottom_right);
}

void Block::render_titles_(const Rect& area, Buffer& buffer, TitlePosition position) const {
  const std::uint16_t left = has(borders_, Borders::Left) ? 1 : 0;
  const std::uint16_t right = has(borders_, Borders::Right) ? 1 : 0;
  const std::uint16_t row = position == TitlePosition::Top ? area.y : area.bottom() - 1;
  const auto x0 = static_cast<std::uint16_t>(
      std::min<std::uint32_t>(area.x + std::uint32_t{left}, area.right()));
  const std::uint16_t width = sub_sat(area.width, std::uint32_t{left} + right);
  if (width == 0) return;

  // Groups that overlap on a narrow row are overwritten in this order, so right-aligned titles win
  // over centred ones and those over left-aligned ones.
  for (Alignment alignment : {Alignment::Left, Alignment::Center, Alignment::Right}) {
    Line joined;
    bool any = false;
    for (const Title& title : titles_) {
      if (title.position != position ||
          title.line.alignment.value_or(title_alignment_) != alignment)
        continue;
      if (any) joined.spans.emplace_back(" ");
      // Each title keeps its own line style by pushing it down into its spans.
      for (const Span& span : title.line.spans) {
        joined.spans.emplace_back(span.content, title.line.style.patch(span.style));
      }
      any = true;
    }
    if (!any) continue;
    // Capping at the row width keeps the unsigned subtractions below from wrapping. With width 20
    // and a title of 5, a centred one is offset by 7 and a right-aligned one by 15.
    const std::size_t line_width = std::min<std::size_t>(joined.width(), width);
    std::uint16_t x = x0;
    if (alignment == Alignment::Center)
      x = static_cast<std::uint16_t>(x0 + (width - line_width) / 2);
    if (alignment == Alignment::Right) x = static_cast<std::uint16_t>(x0 + (width - line_width));
    // The limit is the room left from x to the end of the title span, which keeps a long title off
    // the right border.
    buffer.set_line(x, row, joined, x0 + std::size_t{width} - x, title_style_);
  }
}

}  // namespace verdrift::tui::widgets
