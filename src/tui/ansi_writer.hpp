#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tui/buffer.hpp"
#include "tui/style.hpp"

namespace verdrift::tui {

// How colours are sent. Named colours are sent by name (SGR 30-37, 90-97 and 40-47,
// 100-107) so that they follow the user's terminal theme; RGB ones as the mode allows.
enum class ColorMode : std::uint8_t {
  TrueColor,   // 24-bit SGR
  Palette256,  // nearest entry of the 256-colour palette
  Palette16,   // the named colour of the same hue and lightness
  NoColor,     // no colour at all; bold, reverse, underline and the rest still sent
};

// The variables of the environment that say what the terminal can show.
struct ColorEnvironment {
  std::optional<std::string_view> no_color;   // NO_COLOR
  std::optional<std::string_view> term;       // TERM
  std::optional<std::string_view> colorterm;  // COLORTERM
};

// NoColor when NO_COLOR is set to anything but the empty text, or TERM is "dumb"; TrueColor
// when COLORTERM says "truecolor" or "24bit" or TERM ends in "-direct"; Palette256 when TERM
// names "256color"; else Palette16, which every colour terminal shows.
ColorMode color_mode_from_environment(const ColorEnvironment& environment);

// The palette index (16..255) closest to an RGB colour: the 6x6x6 cube and the grey ramp,
// by squared RGB distance, the lower index on a tie. Entries 0-15 are left out because
// every theme paints them differently.
std::uint8_t nearest_palette_index(Rgb rgb);

// The named colour that stands for an RGB one on a 16-colour terminal: a grey by its
// lightness (Black, DarkGray, Gray, White) when the channels are close, else the hue's
// colour, the Light one when it is bright. Matched by hue rather than by distance to some
// theme's values, which would turn every muted green into grey.
NamedColor nearest_named_color(Rgb rgb);

// Turns the changed cells of a frame into escape output: a cursor move only where a cell
// does not follow the previous one, an SGR sequence only where the look changes, and an SGR
// reset at the end so the terminal is left in its default style between frames. Appends to
// the caller's string so one frame is one write.
class AnsiWriter {
 public:
  explicit AnsiWriter(ColorMode mode) : mode_(mode) {}

  // Appends the output for `updates` (a diff of two buffers); appends nothing when empty.
  template <typename Updates>
  void write_frame(const Updates& updates, std::string& out) {
    bool any = false;
    for (const CellUpdate& update : updates) {
      if (!any) begin_frame_();
      any = true;
      write_cell_(update, out);
    }
    if (any) out += "\x1b[0m";
  }

  // Appends an SGR sequence switching from the look `from` to `to` (nothing when equal).
  void write_style(const Cell& from, const Cell& to, std::string& out) const;

 private:
  void begin_frame_();
  void write_cell_(const CellUpdate& update, std::string& out);
  void write_move_(Position to, std::string& out) const;
  void append_color_(const Color& color, bool foreground, std::string& out) const;

  ColorMode mode_;
  std::optional<Position> cursor_;  // where the terminal's cursor is, when known
  Cell pen_;                        // the look the terminal writes with (symbol unused)
};

}  // namespace verdrift::tui
