// The whole interface at the sizes people run it in, and in every colour mode a terminal may
// have: nothing cut inside a word, the highlighted row and plain text always readable.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/verdrift_app/application_frame.hpp"
#include "app/verdrift_app/common/about_popup.hpp"
#include "app/verdrift_app/common/help_popup.hpp"
#include "app/verdrift_app/common/key_hints.hpp"
#include "support/expect_lines.hpp"
#include "support/screen_fixture.hpp"
#include "tui/ansi_writer.hpp"

namespace verdrift::app {
namespace {

using common::KeyHint;
using verdrift::testing::buffer_lines;
using verdrift::testing::ScreenFixture;

struct Size {
  std::uint16_t width;
  std::uint16_t height;
};

constexpr std::array<Size, 6> kSizes{
    {{60, 16}, {80, 24}, {100, 30}, {120, 35}, {160, 50}, {200, 60}}};

constexpr std::array<KeyHint, 4> kListHints{
    {{"<\u2191>", "Up"}, {"<\u2193>", "Down"}, {"<Enter>", "Select"}, {"<Esc>", "Quit"}}};
constexpr std::array<KeyHint, 6> kGitHints{{{"< \u2B05 >", "To services list"},
                                            {"< \u2B95 >", "To commits"},
                                            {"< Enter >", "Commit details"},
                                            {"< D >", "Discovery"},
                                            {"< C >", "Copy diff log into clipboard"},
                                            {"< F1 >", "About"}}};
constexpr std::array<KeyHint, 3> kConfigStepHints{
    {{"<Tab>/<S-Tab>", "Next/Prev"}, {"<Enter>", "Interact"}, {"<Esc>", "Back"}}};
constexpr std::array<KeyHint, 5> kOverviewHints{{{"< Enter >", "Show"},
                                                 {"< S >", "Order"},
                                                 {"< R >", "Refresh"},
                                                 {"< C >", "Copy"},
                                                 {"< Esc >", "Close"}}};

constexpr std::string_view kLongWarning =
    " \u26A0\uFE0F Service deployed in QA is not the latest version in Main/Master \u26A0\uFE0F";
constexpr std::string_view kShortWarning = " \u26A0\uFE0F QA behind main";
constexpr std::string_view kWarningSign = " \u26A0\uFE0F";

std::string label(Size size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

tui::Buffer draw(const VerdriftApp& app, Size size) {
  tui::Buffer buffer(tui::Rect{0, 0, size.width, size.height});
  tui::Frame frame(buffer);
  ui::draw(frame, app);
  return buffer;
}

// Two services, the first one's difference shown, with QA behind the default branch.
struct Shown {
  ScreenFixture fixture;
  VerdriftApp app = fixture.app({"billing", "shop"});

  Shown() {
    services::commit_diff::CommitDiff diff = testing::diff_with_items(3);
    diff.default_branch_hash = "f00dfeed00";
    app.main_screen().commit_diff_result_retrieved(verdrift::testing::retrieved(diff));
  }
};

bool starts_with_border(std::string_view rest) {
  for (std::string_view border : {"─", "┘", "┴", "│", "└"}) {
    if (rest.starts_with(border)) return true;
  }
  return rest.empty();
}

// Whether a row holds the hints in whole pieces from its first key on: each key alone or
// with its whole description, " ─ " between them, and border right after the last one
// (after one space when the line is padded).
::testing::AssertionResult holds_whole_hints(const std::string& row, std::span<const KeyHint> hints,
                                             bool padded = false) {
  std::size_t at = row.find(hints[0].key);
  if (at == std::string::npos) return ::testing::AssertionFailure() << "no hints in: " << row;
  at += hints[0].key.size();
  for (std::size_t i = 0; i < hints.size(); ++i) {
    if (i > 0) {
      const std::string next = " \u2500 " + std::string(hints[i].key);
      if (row.compare(at, next.size(), next) != 0) break;
      at += next.size();
    }
    const std::string description = " " + std::string(hints[i].description);
    if (row.compare(at, description.size(), description) == 0) at += description.size();
  }
  std::string_view rest = std::string_view(row).substr(at);
  if (padded && rest.starts_with(" ")) rest.remove_prefix(1);
  if (!starts_with_border(rest)) {
    return ::testing::AssertionFailure()
           << "cut before \"" << rest.substr(0, 12) << "\" in " << row;
  }
  return ::testing::AssertionSuccess();
}

// The row that holds `text`, or an empty one.
std::string row_with(const std::vector<std::string>& rows, std::string_view text) {
  for (const auto& row : rows) {
    if (row.find(text) != std::string::npos) return row;
  }
  return {};
}

TEST(InterfaceSizes, MainWindowFitsEverySize) {
  for (const Size size : kSizes) {
    SCOPED_TRACE(label(size));
    Shown shown;
    const auto rows = buffer_lines(draw(shown.app, size));
    // The body starts right under the top line when the title is left out: on a terminal
    // too short for it, or too narrow for its letters.
    const bool titled = size.width >= 120 && size.height >= 30;
    const std::size_t body_row = titled ? 6 : 1;
    EXPECT_NE(rows[body_row].find("Search"), std::string::npos) << rows[body_row];

    // The services list shows its whole hint line once the panels keep 80 columns, and
    // leaves the larger part to them on a narrow terminal.
    const std::size_t status_column =
        tui::Line(rows[body_row].substr(0, rows[body_row].find("┬"))).width();
    const std::size_t list_width = size.width >= 128   ? 48U
                                   : size.width >= 100 ? 40U
                                                       : size.width * 2U / 5U;
    EXPECT_EQ(status_column, list_width);

    const std::string& bottom = rows.back();
    EXPECT_TRUE(holds_whole_hints(bottom, kListHints));
    EXPECT_TRUE(holds_whole_hints(bottom, kGitHints));
    if (size.width >= 128) {
      EXPECT_NE(bottom.find("<Esc> Quit"), std::string::npos) << bottom;
    }

    // The warning in the longest form that fits, followed by blanks up to the border.
    const std::string_view warning = size.width >= 160  ? kLongWarning
                                     : size.width >= 80 ? kShortWarning
                                                        : kWarningSign;
    const std::string main_line = row_with(rows, "Main/Master: f00dfeed00");
    EXPECT_NE(main_line.find("f00dfeed00" + std::string(warning) + " "), std::string::npos)
        << main_line;
  }
}

TEST(InterfaceSizes, PopupsAndOtherScreensKeepTheirHintsWhole) {
  struct Screen {
    const char* name;
    Action opens;
    std::span<const KeyHint> hints;
    bool padded;
  };
  const std::vector<Screen> screens = {
      {"wizard", Action::Char('d'), kConfigStepHints, false},
      {"overview", Action::Char('a'), kOverviewHints, false},
      {"help", Action::Char('h'), common::help_popup_footer(), true},
      {"about", Action::F1, common::about_popup_footer(), true},
  };
  for (const Screen& screen : screens) {
    for (const Size size : kSizes) {
      SCOPED_TRACE(std::string(screen.name) + " at " + label(size));
      Shown shown;
      shown.app.handle(screen.opens);
      const auto rows = buffer_lines(draw(shown.app, size));
      const std::string row = row_with(rows, screen.hints[0].key);
      EXPECT_TRUE(holds_whole_hints(row, screen.hints, screen.padded));
    }
  }
}

TEST(InterfaceSizes, WizardStepUsesTheWholeWidth) {
  for (const Size size : kSizes) {
    SCOPED_TRACE(label(size));
    Shown shown;
    shown.app.handle(Action::Char('d'));
    const auto rows = buffer_lines(draw(shown.app, size));
    const std::string step = row_with(rows, "Step 1");
    EXPECT_TRUE(step.starts_with("┌Step 1")) << step;
    EXPECT_TRUE(step.ends_with("┐")) << step;
    if (size.width >= 100) {
      EXPECT_NE(row_with(rows, "<Tab>/<S-Tab> Next/Prev ─ <Enter> Interact ─ <Esc> Back"), "");
    }
  }
}

// How a cell reaches the terminal in a colour mode.
struct Sent {
  std::string parameters;  // of the SGR sequence before the cell's text
  bool foreground = false;
  bool background = false;
  bool reversed = false;
};

Sent sent(const tui::Cell& cell, tui::ColorMode mode) {
  tui::Buffer empty(tui::Rect{0, 0, 1, 1});
  tui::Buffer one = empty;
  one.at(0, 0) = cell;
  std::string out;
  tui::AnsiWriter(mode).write_frame(tui::diff(empty, one), out);
  Sent result;
  // "\x1b[1;1H" then "\x1b[<parameters>m" when the look is not the default one.
  const std::size_t start = out.find("H\x1b[");
  if (start == std::string::npos) return result;
  result.parameters = out.substr(start + 3, out.find('m', start) - start - 3);
  std::vector<std::string> codes;
  for (std::size_t at = 0; at <= result.parameters.size();) {
    const std::size_t end = std::min(result.parameters.find(';', at), result.parameters.size());
    codes.push_back(result.parameters.substr(at, end - at));
    at = end + 1;
  }
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::string& code = codes[i];
    if (code == "38" || code == "48") {
      (code == "38" ? result.foreground : result.background) = true;
      i += i + 1 < codes.size() && codes[i + 1] == "2" ? 4 : 2;  // the colour's own numbers
    } else if (code.size() == 2 && (code[0] == '3' || code[0] == '9')) {
      result.foreground = true;
    } else if ((code.size() == 2 && code[0] == '4') || code.starts_with("10")) {
      result.background = true;
    } else if (code == "7") {
      result.reversed = true;
    }
  }
  return result;
}

// The first cell of a text on screen.
const tui::Cell& cell_of(const tui::Buffer& buffer, std::string_view text) {
  const auto rows = buffer_lines(buffer);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const std::size_t byte = rows[y].find(text);
    if (byte == std::string::npos) continue;
    const auto x = static_cast<std::uint16_t>(tui::Line(rows[y].substr(0, byte)).width());
    return buffer.at(x, static_cast<std::uint16_t>(y));
  }
  ADD_FAILURE() << "no " << text << " on screen";
  return buffer.at(0, 0);
}

TEST(InterfaceColors, PlainTextAndTheHighlightedRowReadInEveryMode) {
  Shown shown;
  const tui::Buffer buffer = draw(shown.app, {80, 24});
  const tui::Cell& plain = cell_of(buffer, "shop");
  const tui::Cell& highlighted = cell_of(buffer, "> billing");
  for (const tui::ColorMode mode : {tui::ColorMode::TrueColor, tui::ColorMode::Palette256,
                                    tui::ColorMode::Palette16, tui::ColorMode::NoColor}) {
    SCOPED_TRACE(static_cast<int>(mode));
    const Sent text = sent(plain, mode);
    // A painted background always comes with a text colour of its own: on a light theme
    // the terminal's default text is dark, and would vanish on the black.
    EXPECT_EQ(text.foreground, text.background) << text.parameters;
    const Sent row = sent(highlighted, mode);
    EXPECT_NE(row.parameters, text.parameters) << "the highlighted row stands out";
    EXPECT_TRUE(row.reversed) << row.parameters;
  }
  EXPECT_EQ(sent(plain, tui::ColorMode::NoColor).parameters, "");
  EXPECT_NE(tui::nearest_named_color(highlighted.fg.rgb()),
            tui::nearest_named_color(highlighted.bg.rgb()))
      << "16 colours keep the row's text and background apart";
  EXPECT_NE(tui::nearest_named_color(plain.fg.rgb()), tui::nearest_named_color(plain.bg.rgb()));
}

TEST(InterfaceColors, NoPaintedBackgroundLeavesTextInTheDefaultColour) {
  struct Screen {
    const char* name;
    std::vector<Action> keys;
  };
  const std::vector<Screen> screens = {
      {"main window", {}},
      {"wizard", {Action::Char('d')}},
      {"overview", {Action::Char('a')}},
      {"help", {Action::Char('h')}},
      {"about", {Action::F1}},
      {"git panel focused", {Action::Right}},
  };
  for (const Screen& screen : screens) {
    Shown shown;
    for (const Action& key : screen.keys) shown.app.handle(key);
    const tui::Buffer buffer = draw(shown.app, {100, 30});
    const tui::Rect area = buffer.area();
    std::size_t offending = 0;
    for (std::uint16_t y = 0; y < area.height; ++y) {
      for (std::uint16_t x = 0; x < area.width; ++x) {
        const tui::Cell& cell = buffer.at(x, y);
        if (cell.symbol.view() == " " || cell.is_continuation()) continue;
        if (!cell.bg.is_reset() && cell.fg.is_reset()) ++offending;
      }
    }
    EXPECT_EQ(offending, 0U) << screen.name;
  }
}

}  // namespace
}  // namespace verdrift::app
