#pragma once

#include <cstdint>
#include <string_view>

#include "tui/bit_flags.hpp"

namespace verdrift::tui::widgets {

// Which sides of a block have a border.
enum class Borders : std::uint8_t {
  None = 0,
  Top = 1U << 0U,
  Right = 1U << 1U,
  Bottom = 1U << 2U,
  Left = 1U << 3U,
  All = 0x0F,
};

}  // namespace verdrift::tui::widgets

template <>
inline constexpr bool verdrift::tui::kIsBitFlags<verdrift::tui::widgets::Borders> = true;

namespace verdrift::tui::widgets {

// Borders lives in its own namespace, where argument-dependent lookup looks for operators.
using tui::operator|;
using tui::operator&;

constexpr bool has(Borders set, Borders side) { return (set & side) == side; }

// The glyphs of a frame. Each must be one column wide; the views must stay valid while the
// set is in use (string literals in practice). Corners are drawn only where both of their
// sides have a border, so one set serves every subset of borders.
struct BorderSet {
  std::string_view top_left;
  std::string_view top_right;
  std::string_view bottom_left;
  std::string_view bottom_right;
  std::string_view vertical_left;
  std::string_view vertical_right;
  std::string_view horizontal_top;
  std::string_view horizontal_bottom;
};

namespace border {
inline constexpr BorderSet kPlain{"┌", "┐", "└", "┘", "│", "│", "─", "─"};
inline constexpr BorderSet kRounded{"╭", "╮", "╰", "╯", "│", "│", "─", "─"};
inline constexpr BorderSet kDouble{"╔", "╗", "╚", "╝", "║", "║", "═", "═"};
inline constexpr BorderSet kThick{"┏", "┓", "┗", "┛", "┃", "┃", "━", "━"};
}  // namespace border

}  // namespace verdrift::tui::widgets
