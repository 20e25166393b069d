#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/text.hpp"

namespace verdrift::tui::widgets {

// How many terminal cells one pixel of the 8x8 font takes.
enum class PixelSize : std::uint8_t {
  Full,        // one cell per pixel: 8 x 8 cells per character
  HalfHeight,  // two pixel rows per cell with ▀ ▄ █: 8 columns x 4 rows per character
};

// Large letters for titles, drawn from an 8x8 bitmap font (see big_text_font.hpp). Each line
// of text becomes one band of glyphs; each grapheme is one glyph. A line is aligned in the
// area as a whole; when it is wider than the area, a centred line loses columns on both
// sides equally and a right-aligned one on the left. Every cell of a glyph's box is written,
// blank pixels as spaces, in the widget's style patched with the span's.
class BigText {
 public:
  explicit BigText(std::vector<Line> lines) : lines_(std::move(lines)) {}

  BigText& style(Style s) & {
    style_ = s;
    return *this;
  }
  BigText&& style(Style s) && { return std::move(style(s)); }
  BigText& pixel_size(PixelSize p) & {
    pixel_size_ = p;
    return *this;
  }
  BigText&& pixel_size(PixelSize p) && { return std::move(pixel_size(p)); }
  // For lines without an alignment of their own.
  BigText& alignment(Alignment a) & {
    alignment_ = a;
    return *this;
  }
  BigText&& alignment(Alignment a) && { return std::move(alignment(a)); }

  // Every glyph is this many columns wide, whatever the pixel size.
  static constexpr std::uint16_t kGlyphWidth = 8;
  std::uint16_t glyph_height() const { return pixel_size_ == PixelSize::Full ? 8 : 4; }

  void render(const Rect& area, Buffer& buffer) const;

 private:
  void render_line_(const Line& line, const Rect& area, std::uint16_t y, Buffer& buffer) const;

  std::vector<Line> lines_;
  Style style_;
  PixelSize pixel_size_ = PixelSize::HalfHeight;
  Alignment alignment_ = Alignment::Left;
};

}  // namespace verdrift::tui::widgets
