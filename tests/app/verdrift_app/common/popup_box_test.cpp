/*
 * Renders popup boxes into in-memory buffers and compares the whole drawing with the expected
 * rows. A box is built first, by a helper or directly; render then sizes it from its body, centres
 * it in the given area and paints over what lies there. The buffer is filled with dots beforehand,
 * so a cell the box left uncovered, or one painted outside it, shows up. The expected strings
 * carry no styles, so colours and underlining are read from single cells.
 */
#include "app/verdrift_app/common/popup_box.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/verdrift_app/common/error_popup.hpp"
#include "app/verdrift_app/common/waiting_popup.hpp"
#include "support/expect_lines.hpp"

namespace verdrift::app::common {
namespace {

// Counts pieces, not bytes: "─" takes several bytes in UTF-8, so std::string(count, char) could
// not build a border from it.
std::string repeat(std::string_view piece, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

tui::Buffer dotted(std::uint16_t width, std::uint16_t height) {
  tui::Buffer buffer(tui::Rect(0, 0, width, height));
  for (std::uint16_t y = 0; y < height; ++y) buffer.set_string(0, y, repeat(".", width), {});
  return buffer;
}

// One row of a box: `left` dots, the box row, `right` dots.
std::string row(std::size_t left, const std::string& box, std::size_t right) {
  return repeat(".", left) + box + repeat(".", right);
}

TEST(PopupBox, WaitingPopupIsCentredAndCoversTheScreen) {
  tui::Buffer buffer = dotted(40, 9);
  build_waiting_popup().render(buffer.area(), buffer);
  // 31 columns of body plus borders: 33 wide, 7 high; the odd column goes to the right.
  const std::string blank = "│" + repeat(" ", 31) + "│";
  EXPECT_LINES(buffer, {
                           repeat(".", 40),
                           row(3, "┌ Data is being retrieved... ───┐", 4),
                           row(3, blank, 4),
                           row(3, blank, 4),
                           row(3, "│       ⠋ Please wait!          │", 4),
                           row(3, blank, 4),
                           row(3, blank, 4),
                           row(3, "└" + repeat("─", 31) + "┘", 4),
                           repeat(".", 40),
                       });
  // The probes are the top left corner, two cells of the body and the bottom right corner (x = 3 +
  // 33 - 1 = 35, y = 1 + 7 - 1 = 7), so frame and body must share one style.
  for (const tui::Position p :
       {tui::Position{3, 1}, tui::Position{5, 2}, tui::Position{12, 4}, tui::Position{35, 7}}) {
    EXPECT_EQ(buffer.at(p.x, p.y).fg, tui::Color{tui::NamedColor::Cyan}) << p.x << "," << p.y;
    EXPECT_EQ(buffer.at(p.x, p.y).bg, tui::Color{tui::NamedColor::Black}) << p.x << "," << p.y;
  }
  EXPECT_EQ(buffer.at(2, 4).bg, tui::Color{tui::colors::kReset});
}

TEST(PopupBox, ErrorPopupUnderlinesTheMessage) {
  const std::string message = "Could not refresh services from configuration file.";  // 51
  // The 51 characters plus a padding column and a border on each side make 55 columns, which
  // leaves (60 - 55) / 2 = 2 dots on the left and 3 on the right.
  tui::Buffer buffer = dotted(60, 7);
  draw_error_popup({"Error", message}).render(buffer.area(), buffer);
  EXPECT_LINES(buffer, {
                           repeat(".", 60),
                           row(2, "┌   Error   " + repeat("─", 42) + "┐", 3),
                           row(2, "│ " + message + " │", 3),
                           row(2, "│" + repeat(" ", 53) + "│", 3),
                           row(2, "│ Press any key to continue... " + repeat(" ", 23) + "│", 3),
                           row(2, "└" + repeat("─", 53) + "┘", 3),
                           repeat(".", 60),
                       });
  // The message fills columns 4 to 54. The underline must stop short of the padding at 3 and 55,
  // and the prompt has none.
  EXPECT_FALSE(contains(buffer.at(3, 2).modifier, tui::Modifier::Underlined));
  EXPECT_TRUE(contains(buffer.at(4, 2).modifier, tui::Modifier::Underlined));
  EXPECT_TRUE(contains(buffer.at(54, 2).modifier, tui::Modifier::Underlined));
  EXPECT_FALSE(contains(buffer.at(55, 2).modifier, tui::Modifier::Underlined));
  EXPECT_FALSE(contains(buffer.at(4, 4).modifier, tui::Modifier::Underlined));
  EXPECT_EQ(buffer.at(4, 2).fg, tui::Color{tui::NamedColor::LightRed});
  EXPECT_EQ(buffer.at(2, 1).fg, tui::Color{tui::NamedColor::LightRed});
  EXPECT_EQ(buffer.at(30, 3).bg, tui::Color{tui::NamedColor::Black});
}

TEST(PopupBox, ErrorPopupShowsTheReasonBelowTheMessageNotUnderlined) {
  // The prompt is the widest line here, 28 characters against 26 in the message, so it sets the
  // width: 32 with padding and borders, and (50 - 32) / 2 = 9 dots on each side.
  tui::Buffer buffer = dotted(50, 8);
  draw_error_popup({"Error", "Error when calling Github!", "the token was rejected"})
      .render(buffer.area(), buffer);
  EXPECT_LINES(buffer, {
                           repeat(".", 50),
                           row(9, "┌   Error   " + repeat("─", 19) + "┐", 9),
                           row(9, "│ Error when calling Github!   │", 9),
                           row(9, "│ the token was rejected       │", 9),
                           row(9, "│" + repeat(" ", 30) + "│", 9),
                           row(9, "│ Press any key to continue... │", 9),
                           row(9, "└" + repeat("─", 30) + "┘", 9),
                           repeat(".", 50),
                       });
  EXPECT_TRUE(contains(buffer.at(11, 2).modifier, tui::Modifier::Underlined));
  EXPECT_FALSE(contains(buffer.at(11, 3).modifier, tui::Modifier::Underlined));
  EXPECT_EQ(buffer.at(11, 3).fg, tui::Color{tui::NamedColor::LightRed});
}

TEST(PopupBox, IsCappedAtTheArea) {
  const std::string message = "Could not refresh services from configuration file.";
  // The box wants 55 columns but gets 30. Of each text line the leading space and 27 characters
  // fit between the borders, so even the prompt loses its last dot.
  tui::Buffer narrow = dotted(30, 5);
  draw_error_popup({"Error", message}).render(narrow.area(), narrow);
  EXPECT_LINES(narrow, {
                           "┌   Error   " + repeat("─", 17) + "┐",
                           "│ " + message.substr(0, 27) + "│",
                           "│" + repeat(" ", 28) + "│",
                           "│ Press any key to continue..│",
                           "└" + repeat("─", 28) + "┘",
                       });

  // The spinner steps every six ticks and comes round after ten steps.
  const auto wait_line = [](std::uint64_t frame) {
    return build_waiting_popup(frame).body()[2].plain();
  };
  // The step is frame / 6: 5 is still step 0, 6 is step 1, and 60 is step 10, which wraps to 0.
  EXPECT_EQ(wait_line(5), wait_line(0));
  EXPECT_EQ(wait_line(6), "       ⠙ Please wait!          ");
  EXPECT_EQ(wait_line(60), wait_line(0));

  // Four rows leave two for the body. The spinner is on the third body line, so only the blank
  // lines above it are drawn, yet the frame is still closed.
  tui::Buffer low = dotted(40, 4);
  build_waiting_popup().render(low.area(), low);
  EXPECT_LINES(low, {
                        row(3, "┌ Data is being retrieved... ───┐", 4),
                        row(3, "│" + repeat(" ", 31) + "│", 4),
                        row(3, "│" + repeat(" ", 31) + "│", 4),
                        row(3, "└" + repeat("─", 31) + "┘", 4),
                    });
}

TEST(PopupBox, DrawsInsideTheGivenArea) {
  tui::Buffer buffer = dotted(20, 6);
  // The 4 x 3 box is centred within the area, not the buffer: column 10 + (10 - 4) / 2 = 13. The
  // spare row goes below, since (4 - 3) / 2 = 0.
  PopupBox(tui::Line("T"), {tui::Line("ab")}, {}).render(tui::Rect(10, 2, 10, 4), buffer);
  EXPECT_LINES(buffer, {
                           repeat(".", 20),
                           repeat(".", 20),
                           "............." + std::string("┌T─┐") + "...",
                           "............." + std::string("│ab│") + "...",
                           "............." + std::string("└──┘") + "...",
                           repeat(".", 20),
                       });
}

}  // namespace
}  // namespace verdrift::app::common
