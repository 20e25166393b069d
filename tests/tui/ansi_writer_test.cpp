/*
 * Compares the exact bytes AnsiWriter emits, and the colour choices behind them, with expected
 * escape sequences. Style tests go from one cell's look to another's, while frame tests draw into
 * a copy of a buffer and send the diff of the two through a writer. Because the comparison is
 * exact, even an equivalent sequence with its parameters in another order fails.
 */
#include "tui/ansi_writer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verdrift::tui {
namespace {

// Each call uses a new writer, so no cursor position or style carries over from an earlier frame.
std::string frame(const Buffer& previous, const Buffer& next,
                  ColorMode mode = ColorMode::TrueColor) {
  std::string out;
  AnsiWriter(mode).write_frame(diff(previous, next), out);
  return out;
}

std::string sgr(const Cell& from, const Cell& to, ColorMode mode = ColorMode::TrueColor) {
  std::string out;
  AnsiWriter(mode).write_style(from, to, out);
  return out;
}

// A colour passed as nullopt leaves the default cell's colour in place, which lets a case vary one
// attribute alone.
Cell look(std::optional<Color> fg, std::optional<Color> bg, Modifier modifier = Modifier::None) {
  Cell cell;
  cell.set_style(Style{fg, bg, modifier, Modifier::None});
  return cell;
}

TEST(AnsiWriterColors, ApproximatesRgbWithThePaletteCubeOrGreyRamp) {
  struct Case {
    Rgb rgb;
    std::uint8_t index;
  };
  // Cube entries are 16 + 36r + 6g + b over the levels 0, 95, 135, 175, 215 and 255: (76, 175, 80)
  // is closest to (95, 175, 95), so 16 + 36 + 18 + 1 = 71. Greys use 232 + n with level 8 + 10n:
  // 128 gives n = 12 and index 244. Pure black and white come from the cube, as 16 and 231.
  const std::vector<Case> cases = {
      {{0, 0, 0}, 16},       {{255, 255, 255}, 231}, {{255, 0, 0}, 196},     {{76, 175, 80}, 71},
      {{102, 187, 106}, 71}, {{129, 199, 132}, 114}, {{128, 128, 128}, 244}, {{97, 97, 97}, 241},
      {{66, 66, 66}, 238},   {{8, 8, 8}, 232},       {{95, 135, 175}, 67},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nearest_palette_index(c.rgb), c.index) << to_string(Color{c.rgb});
  }
}

TEST(AnsiWriterColors, PicksTheModeFromTheEnvironment) {
  struct Case {
    ColorEnvironment environment;
    ColorMode mode;
  };
  const std::optional<std::string_view> unset;
  // NO_COLOR, TERM, COLORTERM.
  const std::vector<Case> cases = {
      {{"1", "xterm-256color", "truecolor"}, ColorMode::NoColor},
      {{"", "xterm-256color", unset}, ColorMode::Palette256},  // empty: not set
      {{unset, "dumb", unset}, ColorMode::NoColor},
      {{unset, "xterm", "truecolor"}, ColorMode::TrueColor},
      {{unset, "screen", "24bit"}, ColorMode::TrueColor},
      {{unset, "xterm-direct", unset}, ColorMode::TrueColor},
      {{unset, "tmux-256color", "yes"}, ColorMode::Palette256},
      {{unset, "xterm", unset}, ColorMode::Palette16},
      {{unset, "linux", unset}, ColorMode::Palette16},
      {{unset, unset, unset}, ColorMode::Palette16},
  };
  // The rows fix the precedence: NO_COLOR set to 1 beats a truecolor COLORTERM, and truecolor or
  // 24bit there beats a plain TERM. The value "yes" is not recognised, so tmux-256color decides
  // that row.
  for (const auto& c : cases) {
    EXPECT_EQ(color_mode_from_environment(c.environment), c.mode)
        << c.environment.term.value_or("(no TERM)") << " "
        << c.environment.colorterm.value_or("(no COLORTERM)");
  }
}

TEST(AnsiWriterColors, SixteenColoursKeepHueAndLightness) {
  struct Case {
    Rgb rgb;
    NamedColor named;
  };
  // Lightness separates the variants of a hue: (200, 30, 30) is Red but (255, 80, 80) is LightRed.
  // The pale green (129, 199, 132) must stay Green and not fall to a grey.
  const std::vector<Case> cases = {
      {{0, 0, 0}, NamedColor::Black},
      {{66, 66, 66}, NamedColor::DarkGray},
      {{97, 97, 97}, NamedColor::DarkGray},
      {{229, 229, 229}, NamedColor::Gray},
      {{255, 255, 255}, NamedColor::White},
      {{76, 175, 80}, NamedColor::Green},
      {{102, 187, 106}, NamedColor::Green},
      {{129, 199, 132}, NamedColor::Green},
      {{0, 255, 0}, NamedColor::LightGreen},
      {{200, 30, 30}, NamedColor::Red},
      {{255, 80, 80}, NamedColor::LightRed},
      {{30, 30, 200}, NamedColor::Blue},
      {{220, 200, 40}, NamedColor::Yellow},
      {{40, 200, 200}, NamedColor::Cyan},
      {{250, 100, 250}, NamedColor::LightMagenta},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nearest_named_color(c.rgb), c.named) << to_string(Color{c.rgb});
  }
}

TEST(AnsiWriterStyle, SendsOnlyWhatChanges) {
  const Cell plain;
  struct Case {
    const char* label;
    Cell from;
    Cell to;
    std::string expected;
    ColorMode mode = ColorMode::TrueColor;
  };
  // Named foregrounds use 30 to 37 and 90 to 97, backgrounds 40 to 47 and 100 to 107. Removing a
  // modifier is done with a full reset, which also clears what should stay; the last row therefore
  // sends 0 and then underline, cyan and black again, although those did not change.
  const std::vector<Case> cases = {
      {"same look", plain, plain, ""},
      {"named colours by name", plain, look(NamedColor::LightRed, NamedColor::Black),
       "\x1b[91;40m"},
      {"dark colours", plain, look(NamedColor::Gray, NamedColor::Blue), "\x1b[37;44m"},
      {"bright colours", plain, look(NamedColor::White, NamedColor::DarkGray), "\x1b[97;100m"},
      {"24-bit", plain, look(colors::rgb(76, 175, 80), std::nullopt), "\x1b[38;2;76;175;80m"},
      {"palette", plain, look(colors::rgb(76, 175, 80), colors::rgb(0, 0, 0)),
       "\x1b[38;5;71;48;5;16m", ColorMode::Palette256},
      {"16 colours by name", plain, look(colors::rgb(76, 175, 80), colors::rgb(0, 0, 0)),
       "\x1b[32;40m", ColorMode::Palette16},
      {"16 colours keep named ones", plain, look(NamedColor::LightRed, std::nullopt), "\x1b[91m",
       ColorMode::Palette16},
      {"back to default colour", look(NamedColor::Red, std::nullopt), plain, "\x1b[39m"},
      {"modifiers added", plain,
       look(std::nullopt, std::nullopt, Modifier::Bold | Modifier::Italic), "\x1b[1;3m"},
      {"only the new modifier", look(std::nullopt, std::nullopt, Modifier::Bold),
       look(std::nullopt, std::nullopt, Modifier::Bold | Modifier::Reversed), "\x1b[7m"},
      {"a removal resets and sets what remains",
       look(NamedColor::Cyan, NamedColor::Black, Modifier::Bold | Modifier::Underlined),
       look(NamedColor::Cyan, NamedColor::Black, Modifier::Underlined), "\x1b[0;4;36;40m"},
  };
  for (const auto& c : cases) EXPECT_EQ(sgr(c.from, c.to, c.mode), c.expected) << c.label;
}

TEST(AnsiWriterFrame, MovesTheCursorOnlyBetweenSeparateCells) {
  const Buffer previous(Rect{0, 0, 20, 3});
  Buffer next = previous;
  // Escape positions count from 1 with the row first, so column 2 of row 0 is 1;3H. After "ab" the
  // cursor is at column 4, and two steps forward reach "c" at column 6.
  next.set_string(2, 0, "ab", {});
  next.set_string(6, 0, "c", {});   // a short hop forward
  next.set_string(18, 0, "d", {});  // a long one
  next.set_string(0, 2, "e", Style{}.add(Modifier::Bold));
  EXPECT_EQ(frame(previous, next), "\x1b[1;3Hab\x1b[2Cc\x1b[1;19Hd\x1b[3;1H\x1b[1me\x1b[0m");
  // A frame without changes sends nothing, not even the closing reset.
  EXPECT_EQ(frame(next, next), "");
}

TEST(AnsiWriterFrame, WithoutColourOnlyTheModifiersAreSent) {
  const Buffer previous(Rect{0, 0, 6, 1});
  Buffer next = previous;
  next.set_string(0, 0, "ab", Style{}.set_fg(colors::rgb(229, 229, 229)).set_bg(NamedColor::Black));
  next.set_string(2, 0, "cd",
                  Style{}
                      .set_fg(colors::rgb(97, 97, 97))
                      .set_bg(colors::rgb(129, 199, 132))
                      .add(Modifier::Bold | Modifier::Reversed));
  // Leaving bold and reverse takes a reset before "ef", and its red is dropped. The frame still
  // ends with its own reset, although the look is already plain.
  next.set_string(4, 0, "ef", Style{}.set_fg(NamedColor::LightRed));
  // The plain text takes the terminal's own colours, the highlight is reverse video.
  EXPECT_EQ(frame(previous, next, ColorMode::NoColor), "\x1b[1;1Hab\x1b[1;7mcd\x1b[0mef\x1b[0m");
}

TEST(AnsiWriterFrame, WideGraphemesAdvanceTwoColumnsUnlessTheirWidthIsDisputed) {
  const Buffer previous(Rect{0, 0, 10, 1});
  Buffer next = previous;
  // The star fills columns 0 and 1, x column 2, the sign 3 and 4, and y column 5. After x the
  // cursor is at 3, so one step right and a space blank column 4; 1;4H then returns to column 3
  // for the sign, and 1;6H goes to y.
  next.set_string(0, 0, "\u2B50x\u26A0\uFE0Fy", {});
  // After the star the cursor is known to be at column 2. The warning sign with its
  // variation selector is written after blanking the cell behind it (a terminal may draw
  // it one column wide), and the cursor is placed explicitly after it.
  EXPECT_EQ(frame(previous, next), "\x1b[1;1H\u2B50x\x1b[C \x1b[1;4H\u26A0\uFE0F\x1b[1;6Hy\x1b[0m");
}

}  // namespace
}  // namespace verdrift::tui
