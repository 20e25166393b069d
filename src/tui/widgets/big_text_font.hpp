#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace verdrift::tui::widgets {

// An 8x8 bitmap: one byte per pixel row, top row first, the most significant bit leftmost.
using Glyph = std::array<std::uint8_t, 8>;

// The glyph for one grapheme cluster: printable ASCII has its own; anything else is shown
// as '?', so an unexpected character is visible rather than silently dropped.
const Glyph& big_text_glyph(std::string_view cluster);

}  // namespace verdrift::tui::widgets
