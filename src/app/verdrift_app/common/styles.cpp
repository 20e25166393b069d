/*
 * Builds the shared styles and the services list's footer from the palette in the header, so a
 * colour changed there reaches the frames and popups styled here.
 */
#include "app/verdrift_app/common/styles.hpp"

#include <array>

#include "app/verdrift_app/common/key_hints.hpp"

namespace verdrift::app::common {

tui::Style focus_border_style(bool focused) {
  // An unfocused frame keeps this default style, with no colour or modifier set.
  tui::Style style;
  // Bold as well, for terminals without colour.
  if (focused) style.set_fg(kFocusGreen).add(tui::Modifier::Bold);
  return style;
}

tui::Style accent_style() { return tui::Style{}.set_fg(kFocusGreen).add(tui::Modifier::Bold); }

tui::Line bottom_generic_instruction(std::size_t width) {
  static constexpr std::array<KeyHint, 4> kHints{{
      {"<\u2191>", "Up"},
      {"<\u2193>", "Down"},
      {"<Enter>", "Select"},
      {"<Esc>", "Quit"},
  }};
  return key_hint_line(kHints, width, screen_hint_look());
}

}  // namespace verdrift::app::common
