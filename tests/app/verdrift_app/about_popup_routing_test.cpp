/*
 * Sends key actions to a VerdriftApp and checks which of them the about popup takes for itself. F1
 * opens and closes it, Esc closes it before a further Esc can quit, and an open popup swallows the
 * keys it has no use for. The scroll tests draw nothing: the limit follows from the terminal rows
 * that make_app sets. The last test draws the same app before and after F1 and compares the cells.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/verdrift_app/application_frame.hpp"
#include "app/verdrift_app/verdrift_app.hpp"
#include "support/expect_lines.hpp"
#include "support/screen_fixture.hpp"

namespace verdrift::app {
namespace {

VerdriftApp make_app(std::uint16_t terminal_rows) {
  verdrift::testing::ScreenFixture f;
  // Has to be set before f.app builds the app, which takes its height from the fixture.
  f.terminal_rows = terminal_rows;
  return f.app({"billing"});
}

TEST(AboutPopupRouting, F1OpensAndEscClosesWithoutQuitting) {
  VerdriftApp app = make_app(40);
  EXPECT_FALSE(app.about_popup().visible());
  app.handle(Action::F1);
  EXPECT_TRUE(app.about_popup().visible());
  EXPECT_EQ(app.about_popup().scroll_offset(), 0U);

  app.handle(Action::Esc);
  EXPECT_FALSE(app.about_popup().visible());
  EXPECT_FALSE(app.should_quit());
  // With the popup gone, the same key now reaches the app and quits.
  app.handle(Action::Esc);
  EXPECT_TRUE(app.should_quit());
}

TEST(AboutPopupRouting, F1ClosesAnOpenPopupAndOtherKeysDoNothing) {
  VerdriftApp app = make_app(40);
  app.handle(Action::F1);
  // Left unhandled by the popup, these keys must not fall through to the screens below;
  // should_quit is checked at the end for that reason.
  for (const Action& action : {Action::Enter, Action::Char('q'), Action::Tab, Action::Left}) {
    app.handle(action);
    EXPECT_TRUE(app.about_popup().visible()) << to_string(action);
  }
  app.handle(Action::F1);
  EXPECT_FALSE(app.about_popup().visible());
  EXPECT_FALSE(app.should_quit());
}

TEST(AboutPopupRouting, ScrollsWithinItsLines) {
  // 12 rows: the popup is 5 rows high and shows 3 of its 10 lines, so it scrolls up to 7.
  VerdriftApp app = make_app(12);
  app.handle(Action::F1);
  // At the top, Up has to stop at 0; the offset is unsigned and would otherwise wrap to a huge
  // value.
  app.handle(Action::Up);
  EXPECT_EQ(app.about_popup().scroll_offset(), 0U);
  app.handle(Action::Down);
  EXPECT_EQ(app.about_popup().scroll_offset(), 1U);
  // A page from offset 1 would pass the end, so it is cut to 10 - 3 = 7.
  app.handle(Action::PageDown);
  EXPECT_EQ(app.about_popup().scroll_offset(), 7U);
  app.handle(Action::Down);
  EXPECT_EQ(app.about_popup().scroll_offset(), 7U);
  // Goes from 7 to 6; the page up from there stops at 0.
  app.handle(Action::Up);
  app.handle(Action::PageUp);
  EXPECT_EQ(app.about_popup().scroll_offset(), 0U);

  app.handle(Action::PageDown);
  app.handle(Action::Esc);
  EXPECT_EQ(app.about_popup().scroll_offset(), 7U);  // closing keeps the offset
  app.handle(Action::F1);
  EXPECT_EQ(app.about_popup().scroll_offset(), 0U);  // opening starts at the top
}

TEST(AboutPopupRouting, PageDownOnAPopupThatFitsStaysAtTheTop) {
  // At 40 rows all lines fit, so the largest offset is 0.
  VerdriftApp app = make_app(40);
  app.handle(Action::F1);
  app.handle(Action::PageDown);
  app.handle(Action::Down);
  EXPECT_EQ(app.about_popup().scroll_offset(), 0U);
}

TEST(AboutPopupRouting, DrawnOnTopOfTheWindow) {
  VerdriftApp app = make_app(30);
  tui::Buffer buffer(tui::Rect(0, 0, 120, 30));
  {
    tui::Frame frame(buffer);
    ui::draw(frame, app);
  }
  const auto closed = testing::buffer_lines(buffer);
  // Shows that the title is not on the screen anyway, which would make the check after F1
  // worthless.
  for (const auto& row : closed) EXPECT_EQ(row.find("About Verdrift"), std::string::npos);

  app.handle(Action::F1);
  tui::Buffer open(tui::Rect(0, 0, 120, 30));
  tui::Frame frame(open);
  ui::draw(frame, app);
  const auto rows_of = testing::buffer_lines(open);
  // 67 x 14 at (26, 8), over the screens.
  EXPECT_NE(rows_of[8].find("┌ About Verdrift ─"), std::string::npos);
  EXPECT_NE(rows_of[9].find("│Verdrift \u2014 deployment comparison"), std::string::npos);
  // The popup is centred with halves rounded down: (120 - 67) / 2 = 26 and (30 - 14) / 2 = 8. Its
  // last row is therefore 8 + 14 - 1 = 21.
  EXPECT_NE(rows_of[21].find("└ ↑/↓ scroll ─ PgUp/PgDn jump ─ F1/Esc close "), std::string::npos);
  EXPECT_EQ(open.at(26, 8).fg, tui::Color{tui::NamedColor::LightCyan});
  // The popup was cleared: no black window background inside it.
  EXPECT_EQ(open.at(60, 15).bg, tui::Color{tui::colors::kReset});
  // Column 10 lies left of the popup, so the window's black is still there.
  EXPECT_EQ(open.at(10, 15).bg, (tui::Color{tui::Rgb{0, 0, 0}}));
}

}  // namespace
}  // namespace verdrift::app
