/*
 * Draws lines of text as bands of bitmap glyphs, one below another until the area is full. Each
 * line is measured first to find its starting column, which may be negative, and then its glyphs
 * are painted cell by cell with clipping against the area. In half-height mode a cell combines two
 * pixel rows.
 */
#include "tui/widgets/big_text.hpp"

#include <string_view>

#include "tui/widgets/big_text_font.hpp"

namespace verdrift::tui::widgets {

namespace {

bool pixel(const Glyph& glyph, std::size_t row, std::size_t column) {
  // Column 0 is the top bit, so it shifts by 7 and column 7 by 0; a larger column would make the
  // shift count invalid.
  return row < glyph.size() && ((glyph[row] >> (7 - column)) & 1U) != 0;
}

// The cell showing pixel rows `top` and `top + 1` of one column.
std::string_view half_block(bool upper, bool lower) {
  if (upper && lower) return "█";
  if (upper) return "▀";
  if (lower) return "▄";
  return " ";
}

}  // namespace

void BigText::render(const Rect& target, Buffer& buffer) const {
  const Rect area = target.intersection(buffer.area());
  if (area.is_empty()) return;
  // Wider than a coordinate, so adding a glyph height near 65535 cannot wrap back to the top.
  std::uint32_t y = area.y;
  for (const Line& line : lines_) {
    if (y >= area.bottom()) break;
    render_line_(line, area, static_cast<std::uint16_t>(y), buffer);
    y += glyph_height();
  }
}

void BigText::render_line_(const Line& line, const Rect& area, std::uint16_t y,
                           Buffer& buffer) const {
  std::size_t glyphs = 0;
  for (const Span& span : line.spans) {
    // Zero-width clusters are left out here and in the drawing loop alike; the two must agree or
    // alignment would drift.
    for (const Grapheme& g : graphemes(span.content)) glyphs += g.width > 0 ? 1 : 0;
  }
  // Position of the line's first column relative to the area; negative means cut off.
  const auto line_width = static_cast<std::int64_t>(glyphs * kGlyphWidth);
  const std::int64_t free = std::int64_t{area.width} - line_width;
  std::int64_t start = 0;
  const Alignment alignment = line.alignment.value_or(alignment_);
  // Division truncates toward zero, so the negative case rounds by hand: 16 columns in an area of
  // 11 give free -5 and start -3, cutting 3 on the left and 2 on the right.
  if (alignment == Alignment::Center) start = free >= 0 ? free / 2 : -((-free + 1) / 2);
  if (alignment == Alignment::Right) start = free;

  const bool half = pixel_size_ == PixelSize::HalfHeight;
  const Style line_style = style_.patch(line.style);
  std::int64_t column = start;
  for (const Span& span : line.spans) {
    const Style style = line_style.patch(span.style);
    for (const Grapheme& g : graphemes(span.content)) {
      if (g.width == 0) continue;
      const Glyph& glyph = big_text_glyph(g.text);
      for (std::uint16_t row = 0; row < glyph_height(); ++row) {
        const std::uint32_t cell_y = std::uint32_t{y} + row;
        if (cell_y >= area.bottom()) break;
        for (std::uint16_t px = 0; px < kGlyphWidth; ++px) {
          const std::int64_t cell_x = column + px;
          if (cell_x < 0 || cell_x >= area.width) continue;
          const std::string_view symbol =
              half ? half_block(pixel(glyph, std::size_t{2} * row, px),
                                pixel(glyph, std::size_t{2} * row + 1, px))
                   : (pixel(glyph, row, px) ? "█" : " ");
          buffer.put_grapheme(static_cast<std::uint16_t>(area.x + cell_x),
                              static_cast<std::uint16_t>(cell_y), {symbol, 1}, style, area.right());
        }
      }
      column += kGlyphWidth;
    }
  }
}

}  // namespace verdrift::tui::widgets
