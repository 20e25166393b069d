#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "tui/bit_flags.hpp"

namespace verdrift::tui {

// The 16 colours every terminal names, in SGR order (30-37, then 90-97).
enum class NamedColor : std::uint8_t {
  Black,
  Red,
  Green,
  Yellow,
  Blue,
  Magenta,
  Cyan,
  Gray,
  DarkGray,
  LightRed,
  LightGreen,
  LightYellow,
  LightBlue,
  LightMagenta,
  LightCyan,
  White,
};

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The terminal's default colour.
struct ResetColor {
  friend bool operator==(const ResetColor&, const ResetColor&) = default;
};

// The terminal's default colour, one of the 16 named ones, or a 24-bit one. Four bytes, all
// of them always set, so that comparing colours (and the cells holding them) is a plain
// byte comparison: frames compare every cell on every tick.
class Color {
 public:
  enum class Kind : std::uint8_t { Reset, Named, Rgb };

  constexpr Color() noexcept = default;
  constexpr Color(ResetColor /*reset*/) noexcept {}  // implicit by design
  constexpr Color(NamedColor named) noexcept         // implicit by design
      : kind_(Kind::Named), a_(static_cast<std::uint8_t>(named)) {}
  constexpr Color(Rgb rgb) noexcept  // implicit by design
      : kind_(Kind::Rgb), a_(rgb.r), b_(rgb.g), c_(rgb.b) {}

  constexpr Kind kind() const noexcept { return kind_; }
  constexpr bool is_reset() const noexcept { return kind_ == Kind::Reset; }
  // Meaningful only for the matching kind.
  constexpr NamedColor named() const noexcept { return static_cast<NamedColor>(a_); }
  constexpr Rgb rgb() const noexcept { return Rgb{a_, b_, c_}; }

  friend constexpr bool operator==(const Color& a, const Color& b) noexcept {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  }

 private:
  Kind kind_ = Kind::Reset;
  std::uint8_t a_ = 0;
  std::uint8_t b_ = 0;
  std::uint8_t c_ = 0;
};

static_assert(sizeof(Color) == 4);

namespace colors {
inline constexpr Color kReset = ResetColor{};
inline constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Rgb{r, g, b}; }
}  // namespace colors

enum class Modifier : std::uint16_t {
  None = 0,
  Bold = 1U << 0U,
  Dim = 1U << 1U,
  Italic = 1U << 2U,
  Underlined = 1U << 3U,
  SlowBlink = 1U << 4U,
  RapidBlink = 1U << 5U,
  Reversed = 1U << 6U,
  Hidden = 1U << 7U,
  CrossedOut = 1U << 8U,
};

template <>
inline constexpr bool kIsBitFlags<Modifier> = true;

constexpr bool contains(Modifier set, Modifier flag) { return (set & flag) == flag; }

// A style is a patch: unset colours leave what lies below unchanged, and modifiers are
// added (add_modifier) or removed (sub_modifier) on top of the style beneath.
struct Style {
  std::optional<Color> fg;
  std::optional<Color> bg;
  Modifier add_modifier = Modifier::None;
  Modifier sub_modifier = Modifier::None;

  constexpr Style& set_fg(Color c) & {
    fg = c;
    return *this;
  }
  constexpr Style&& set_fg(Color c) && {
    fg = c;
    return static_cast<Style&&>(*this);
  }
  constexpr Style& set_bg(Color c) & {
    bg = c;
    return *this;
  }
  constexpr Style&& set_bg(Color c) && {
    bg = c;
    return static_cast<Style&&>(*this);
  }
  constexpr Style& add(Modifier m) & {
    add_modifier = add_modifier | m;
    sub_modifier = sub_modifier & ~m;
    return *this;
  }
  constexpr Style&& add(Modifier m) && {
    add(m);
    return static_cast<Style&&>(*this);
  }
  constexpr Style& remove(Modifier m) & {
    sub_modifier = sub_modifier | m;
    add_modifier = add_modifier & ~m;
    return *this;
  }
  constexpr Style&& remove(Modifier m) && {
    remove(m);
    return static_cast<Style&&>(*this);
  }

  // Applies `other` on top of this style.
  constexpr Style patch(const Style& other) const {
    Style out = *this;
    if (other.fg) out.fg = other.fg;
    if (other.bg) out.bg = other.bg;
    out.add_modifier = (out.add_modifier & ~other.sub_modifier) | other.add_modifier;
    out.sub_modifier = (out.sub_modifier & ~other.add_modifier) | other.sub_modifier;
    return out;
  }

  friend bool operator==(const Style&, const Style&) = default;
};

// Readable forms for test output and logs ("Rgb(76, 175, 80)", "LightCyan", "Bold|Underlined").
std::string to_string(const Color& color);
std::string to_string(Modifier modifiers);

}  // namespace verdrift::tui
