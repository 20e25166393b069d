#pragma once

#include <cstdint>

#include "tui/layout.hpp"

namespace verdrift::app {

// The big title is drawn only on a terminal this large: a shorter one needs its five rows
// for the screens, and a narrower one would cut its letters.
inline constexpr tui::Size kTitledSize{120, 30};

constexpr bool shows_title(tui::Size terminal) {
  return terminal.width >= kTitledSize.width && terminal.height >= kTitledSize.height;
}

// The rows the window frame takes above the screens: its top line, then the title's header.
constexpr std::uint16_t window_frame_rows(tui::Size terminal) {
  return shows_title(terminal) ? 6 : 1;
}

}  // namespace verdrift::app
