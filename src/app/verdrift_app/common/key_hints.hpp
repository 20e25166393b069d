#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "tui/layout.hpp"
#include "tui/style.hpp"
#include "tui/text.hpp"

namespace verdrift::app::common {

// A key and what it does, as a hint line shows it ("<Esc>", "Quit").
struct KeyHint {
  std::string_view key;
  std::string_view description;
};

// How a hint line looks: the style of keys, of descriptions, and whether a space pads each
// end (popup footers sit on a border line and need the gap).
struct KeyHintLook {
  tui::Style key;
  tui::Style description;
  bool padded = false;
};

// The hints as one line at most `width` columns wide: "key description ─ key description".
// When the whole line does not fit, descriptions are dropped from the right and the keys
// kept; when the keys alone do not fit either, whole hints go from the right. A word is
// never cut.
tui::Line key_hint_line(std::span<const KeyHint> hints, std::size_t width, const KeyHintLook& look);

// Keys plain and descriptions blue and bold, the look of the screens' bottom lines.
KeyHintLook screen_hint_look();

// The columns a bottom title has in a frame drawn over `area` with `sides` side borders.
constexpr std::size_t title_width(const tui::Rect& area, std::uint16_t sides = 2) {
  return area.width > sides ? std::size_t{area.width} - sides : 0;
}

}  // namespace verdrift::app::common
