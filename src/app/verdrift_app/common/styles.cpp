#include "app/verdrift_app/common/styles.hpp"

namespace verdrift::app::common {

tui::Style focus_border_style(bool focused) {
  tui::Style style;
  if (focused) style.set_fg(kFocusGreen);
  return style;
}

tui::Style accent_style() { return tui::Style{}.set_fg(kFocusGreen).add(tui::Modifier::Bold); }

tui::Line bottom_generic_instruction() {
  const tui::Style word = tui::Style{}.set_fg(tui::NamedColor::Blue).add(tui::Modifier::Bold);
  return tui::Line{
      tui::Span("<\u2191>"),      tui::Span(" Up", word),       tui::Span(" \u2500 <\u2193>"),
      tui::Span(" Down", word),   tui::Span(" \u2500 <Enter>"), tui::Span(" Select", word),
      tui::Span(" \u2500 <Esc>"), tui::Span(" Quit", word),
  };
}

}  // namespace verdrift::app::common
