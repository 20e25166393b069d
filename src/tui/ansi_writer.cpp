#include "tui/ansi_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

#include "unicode/utf8.hpp"

namespace verdrift::tui {

namespace {

constexpr std::array<std::uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr std::uint8_t kCubeStart = 16;
constexpr std::uint8_t kGreyStart = 232;
// Below this spread between the strongest and weakest channel a colour reads as a grey.
constexpr int kGreyChroma = 48;
// From this strongest channel on a colour takes the Light variant of its hue.
constexpr int kBrightLevel = 224;

void append_number(unsigned value, std::string& out) {
  std::array<char, 8> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), result.ptr);
}

int squared_distance(Rgb a, int r, int g, int b) {
  const int dr = a.r - r;
  const int dg = a.g - g;
  const int db = a.b - b;
  return dr * dr + dg * dg + db * db;
}

std::size_t nearest_level(std::uint8_t v) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < kCubeLevels.size(); ++i) {
    if (std::abs(int{v} - kCubeLevels[i]) < std::abs(int{v} - kCubeLevels[best])) best = i;
  }
  return best;
}

bool is_single_code_point(std::string_view symbol) {
  std::size_t starts = 0;
  for (const char c : symbol) starts += unicode::is_continuation_byte(c) ? 0 : 1;
  return starts <= 1;
}

// SGR parameters of each modifier, in the order of the Modifier bits.
constexpr std::array<unsigned, 9> kModifierCodes = {1, 2, 3, 4, 5, 6, 7, 8, 9};

}  // namespace

ColorMode color_mode_from_environment(const ColorEnvironment& environment) {
  const std::string_view term = environment.term.value_or("");
  if (environment.no_color.value_or("") != "" || term == "dumb") return ColorMode::NoColor;
  const std::string_view colorterm = environment.colorterm.value_or("");
  if (colorterm == "truecolor" || colorterm == "24bit" || term.ends_with("-direct")) {
    return ColorMode::TrueColor;
  }
  if (term.find("256color") != std::string_view::npos) return ColorMode::Palette256;
  return ColorMode::Palette16;
}

std::uint8_t nearest_palette_index(Rgb rgb) {
  // The cube's best entry is the nearest level per channel (the distance is separable).
  const std::size_t r = nearest_level(rgb.r);
  const std::size_t g = nearest_level(rgb.g);
  const std::size_t b = nearest_level(rgb.b);
  int best_distance = squared_distance(rgb, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
  auto best = static_cast<std::uint8_t>(kCubeStart + 36 * r + 6 * g + b);
  for (int i = 0; i < 24; ++i) {
    const int level = 8 + 10 * i;
    const int distance = squared_distance(rgb, level, level, level);
    if (distance < best_distance) {
      best_distance = distance;
      best = static_cast<std::uint8_t>(kGreyStart + i);
    }
  }
  return best;
}

NamedColor nearest_named_color(Rgb rgb) {
  const int high = std::max({int{rgb.r}, int{rgb.g}, int{rgb.b}});
  const int low = std::min({int{rgb.r}, int{rgb.g}, int{rgb.b}});
  if (high - low < kGreyChroma) {
    // Thresholds halfway between the usual greys of the palette: 0, 127, 229 and 255.
    const int lightness = (high + low) / 2;
    if (lightness < 64) return NamedColor::Black;
    if (lightness < 178) return NamedColor::DarkGray;
    if (lightness < 242) return NamedColor::Gray;
    return NamedColor::White;
  }
  // A channel takes part in the hue when it stands in the upper half of the spread.
  const int middle = (high + low + 1) / 2;
  const unsigned hue =
      (rgb.r >= middle ? 1U : 0U) | (rgb.g >= middle ? 2U : 0U) | (rgb.b >= middle ? 4U : 0U);
  const unsigned bright = high >= kBrightLevel ? 8U : 0U;
  return static_cast<NamedColor>(hue | bright);
}

void AnsiWriter::begin_frame_() {
  // Each frame starts from the state the previous one left: default look, cursor unknown.
  cursor_.reset();
  pen_ = Cell{};
}

void AnsiWriter::write_move_(Position to, std::string& out) const {
  if (cursor_ && cursor_->y == to.y && cursor_->x < to.x && to.x - cursor_->x < 4) {
    // A short hop along the row is cheaper as "cursor forward".
    out += "\x1b[";
    if (to.x - cursor_->x > 1) append_number(static_cast<unsigned>(to.x - cursor_->x), out);
    out += 'C';
    return;
  }
  out += "\x1b[";
  append_number(to.y + 1U, out);
  out += ';';
  append_number(to.x + 1U, out);
  out += 'H';
}

void AnsiWriter::append_color_(const Color& color, bool foreground, std::string& out) const {
  if (color.is_reset()) {
    append_number(foreground ? 39 : 49, out);
  } else if (color.kind() == Color::Kind::Named) {
    const auto index = static_cast<unsigned>(color.named());
    const unsigned base = index < 8 ? (foreground ? 30 : 40) : (foreground ? 90 : 100);
    append_number(base + index % 8, out);
  } else {
    const Rgb rgb = color.rgb();
    if (mode_ == ColorMode::Palette16) {
      append_color_(nearest_named_color(rgb), foreground, out);
      return;
    }
    out += foreground ? "38;" : "48;";
    if (mode_ == ColorMode::TrueColor) {
      out += "2;";
      append_number(rgb.r, out);
      out += ';';
      append_number(rgb.g, out);
      out += ';';
      append_number(rgb.b, out);
    } else {
      out += "5;";
      append_number(nearest_palette_index(rgb), out);
    }
  }
}

void AnsiWriter::write_style(const Cell& from, const Cell& to, std::string& out) const {
  const bool removes = (from.modifier & ~to.modifier) != Modifier::None;
  const Modifier added = removes ? to.modifier : to.modifier & ~from.modifier;
  const bool fg = removes ? to.fg != Color{colors::kReset} : to.fg != from.fg;
  const bool bg = removes ? to.bg != Color{colors::kReset} : to.bg != from.bg;
  if (!removes && added == Modifier::None && !fg && !bg) return;

  out += "\x1b[";
  bool first = true;
  const auto separator = [&] {
    if (!first) out += ';';
    first = false;
  };
  // Switching a single attribute off has no portable code for every modifier, so any
  // removal resets everything and sets what remains.
  if (removes) {
    separator();
    out += '0';
  }
  for (std::size_t bit = 0; bit < kModifierCodes.size(); ++bit) {
    if (contains(added, static_cast<Modifier>(1U << bit))) {
      separator();
      append_number(kModifierCodes[bit], out);
    }
  }
  if (fg) {
    separator();
    append_color_(to.fg, true, out);
  }
  if (bg) {
    separator();
    append_color_(to.bg, false, out);
  }
  out += 'm';
}

void AnsiWriter::write_cell_(const CellUpdate& update, std::string& out) {
  const Cell& cell = *update.cell;
  const Position at = update.position;
  // Terminals disagree on the width of a cluster of several code points (emoji sequences,
  // variation selectors). One that takes it for a single column would leave the next cell
  // as it was, so that cell is blanked first, and the next write gets an explicit move.
  const bool disputed = update.width > 1 && !is_single_code_point(cell.symbol);
  const Position first = disputed ? Position{static_cast<std::uint16_t>(at.x + 1), at.y} : at;
  if (!cursor_ || *cursor_ != first) write_move_(first, out);
  // Without colour only the modifiers are sent: reverse video and bold keep highlights.
  const bool coloured = mode_ != ColorMode::NoColor;
  Cell look;
  look.fg = coloured ? cell.fg : colors::kReset;
  look.bg = coloured ? cell.bg : colors::kReset;
  look.modifier = cell.modifier;
  write_style(pen_, look, out);
  pen_ = look;
  if (disputed) {
    out += ' ';
    cursor_ = Position{static_cast<std::uint16_t>(at.x + 2), at.y};
    write_move_(at, out);
    out += cell.symbol;
    cursor_.reset();
    return;
  }
  out += cell.symbol;
  cursor_ = Position{static_cast<std::uint16_t>(at.x + update.width), at.y};
}

}  // namespace verdrift::tui
