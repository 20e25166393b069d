#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tui/buffer.hpp"
#include "tui/style.hpp"

namespace verdrift::tui {

// How RGB colours are sent. Named colours are always sent by name (SGR 30-37, 90-97 and
// 40-47, 100-107) so that they follow the user's terminal theme.
enum class ColorMode : std::uint8_t {
  TrueColor,   // 24-bit SGR
  Palette256,  // nearest entry of the 256-colour palette
};

// TrueColor when the COLORTERM value announces it ("truecolor" or "24bit"), else Palette256.
ColorMode color_mode_from_colorterm(std::optional<std::string_view> colorterm);

// The palette index (16..255) closest to an RGB colour: the 6x6x6 cube and the grey ramp,
// by squared RGB distance, the lower index on a tie. Entries 0-15 are left out because
// every theme paints them differently.
std::uint8_t nearest_palette_index(Rgb rgb);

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
