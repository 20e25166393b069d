/*
 * Turns colours and text modifiers into readable text, looking names up by position in fixed
 * tables.
 */
#include "tui/style.hpp"

#include <array>
#include <string_view>

namespace verdrift::tui {

namespace {

// Indexed by the numeric value of color.named(), so the order must follow those values; at()
// throws std::out_of_range from 16 up.
constexpr std::array<std::string_view, 16> kNamedColorNames = {
    "Black",     "Red",          "Green",     "Yellow",   "Blue",       "Magenta",
    "Cyan",      "Gray",         "DarkGray",  "LightRed", "LightGreen", "LightYellow",
    "LightBlue", "LightMagenta", "LightCyan", "White"};

constexpr std::array<std::string_view, 9> kModifierNames = {
    "Bold",       "Dim",      "Italic", "Underlined", "SlowBlink",
    "RapidBlink", "Reversed", "Hidden", "CrossedOut"};

}  // namespace

std::string to_string(const Color& color) {
  if (color.is_reset()) return "Reset";
  if (color.kind() == Color::Kind::Named) {
    return std::string(kNamedColorNames.at(static_cast<std::size_t>(color.named())));
  }
  const Rgb rgb = color.rgb();
  return "Rgb(" + std::to_string(rgb.r) + ", " + std::to_string(rgb.g) + ", " +
         std::to_string(rgb.b) + ")";
}

std::string to_string(Modifier modifiers) {
  std::string out;
  for (std::size_t bit = 0; bit < kModifierNames.size(); ++bit) {
    // Bit n pairs with entry n of the table, so 1U << 3 yields "Underlined"; bits past the ninth
    // are not tested and add no name.
    if (contains(modifiers, static_cast<Modifier>(1U << bit))) {
      if (!out.empty()) out += '|';
      out += kModifierNames.at(bit);
    }
  }
  return out.empty() ? "None" : out;
}

}  // namespace verdrift::tui
