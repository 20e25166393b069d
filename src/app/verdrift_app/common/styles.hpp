#pragma once

#include <cstddef>

#include "tui/style.hpp"
#include "tui/text.hpp"

namespace verdrift::app::common {

// Colours shared by every screen.
inline constexpr tui::Color kFocusGreen = tui::Rgb{102, 187, 106};  // focused frames, popup keys
inline constexpr tui::Color kHighlightGreen = tui::Rgb{129, 199, 132};  // highlighted row, search
inline constexpr tui::Color kFocusedGrey = tui::Rgb{97, 97, 97};        // highlight, focused list
inline constexpr tui::Color kUnfocusedGrey = tui::Rgb{66, 66, 66};      // highlight, unfocused list
inline constexpr tui::Color kTitleGreen = tui::Rgb{76, 175, 80};        // big title in the header
inline constexpr tui::Color kScreenBackground = tui::Rgb{0, 0, 0};
inline constexpr tui::Color kScreenForeground = tui::Rgb{229, 229, 229};  // plain text on it

// A named colour as plain foreground, and the same in bold.
inline tui::Style fg(tui::NamedColor color) { return tui::Style{}.set_fg(color); }
inline tui::Style bold(tui::NamedColor color) {
  return tui::Style{}.set_fg(color).add(tui::Modifier::Bold);
}

// Border style of a focusable widget's frame.
tui::Style focus_border_style(bool focused);

// Green bold, for keys in popup footers and values in the About popup.
tui::Style accent_style();

// The key-hint footer of the services list, "<↑> Up ─ <↓> Down ─ <Enter> Select ─ <Esc> Quit",
// shortened to `width` columns by key_hint_line.
tui::Line bottom_generic_instruction(std::size_t width);

}  // namespace verdrift::app::common
