/*
 * Runs the terminal against an in-memory output and checks the exact bytes it sends. A draw call
 * lets the callback fill a frame, compares it with the previous one and sends the difference in a
 * single write, or nothing at all. A first frame, a new size or a failed write leads to a clear
 * and a full redraw instead. The tests depend on the order of their draws, since each result
 * builds on the frame before.
 */
#include "tui/terminal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/widgets/list.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::tui {
namespace {

// A terminal in memory: a size the test sets, and every write it receives.
class MemoryOutput : public TerminalOutput {
 public:
  explicit MemoryOutput(Size size) : size_(size) {}
  std::optional<Size> size() override { return size_; }
  bool write(std::string_view bytes) override {
    // The bytes are recorded even when the write is set to fail, so writes lists attempts and not
    // successes.
    writes.emplace_back(bytes);
    return !fail_writes;
  }
  void resize(std::optional<Size> size) { size_ = size; }

  std::vector<std::string> writes;
  bool fail_writes = false;

 private:
  // Empty stands for a size that cannot be read.
  std::optional<Size> size_;
};

const Style kHighlight =
    Style{}.set_fg(colors::rgb(129, 199, 132)).set_bg(colors::rgb(97, 97, 97)).add(Modifier::Bold);

// A framed list of services with a status paragraph beside it, like the main window.
void draw_screen(Frame& frame, std::size_t highlighted) {
  using namespace widgets;  // test brevity
  // At 200 columns the percentage takes 160 and the minimum holds at 40, so both constraints are
  // met exactly.
  const auto columns =
      Layout::horizontal({Constraint::min(40), Constraint::percentage(80)}).split(frame.area());
  std::vector<ListItem> items;
  for (int i = 0; i < 50; ++i) items.emplace_back("service-" + std::to_string(i));
  // The state is built anew for every frame, so two calls with the same highlighted index draw the
  // same screen.
  ListState state;
  state.select(highlighted);
  frame.render_stateful_widget(List(items)
                                   .block(Block::bordered().title(Line("Services").centered()))
                                   .highlight_symbol("> ")
                                   .highlight_style(kHighlight),
                               columns[0], state);
  frame.render_widget(
      Paragraph("No service selected").alignment(Alignment::Center).block(Block::bordered()),
      columns[1]);
}

TEST(TerminalDraw, AnUnchangedFrameWritesNothing) {
  MemoryOutput output({200, 60});
  // The second option is on here, and the frame is wrapped in the begin and end sequences of mode
  // 2026. The tests that leave it off see no such wrapper.
  Terminal terminal(output, {ColorMode::TrueColor, true});
  ASSERT_TRUE(terminal.draw([](Frame& f) { draw_screen(f, 3); }));
  ASSERT_EQ(output.writes.size(), 1U);
  EXPECT_TRUE(output.writes[0].starts_with("\x1b[?2026h\x1b[0m\x1b[2J"))
      << output.writes[0].substr(0, 20);
  EXPECT_TRUE(output.writes[0].ends_with("\x1b[0m\x1b[?2026l"));
  ASSERT_TRUE(terminal.draw([](Frame& f) { draw_screen(f, 3); }));
  EXPECT_EQ(output.writes.size(), 1U);  // not even an empty write
}

TEST(TerminalDraw, SmallChangesWriteFewBytes) {
  MemoryOutput output({200, 60});
  Terminal terminal(output, {ColorMode::TrueColor, false});
  ASSERT_TRUE(terminal.draw([](Frame& f) { draw_screen(f, 3); }));
  ASSERT_TRUE(terminal.draw([](Frame& f) { draw_screen(f, 4); }));
  ASSERT_EQ(output.writes.size(), 2U);
  // Moving the highlight changes two rows of the list, while a full repaint would cover 200 * 60 =
  // 12000 cells.
  EXPECT_LT(output.writes[1].size(), 1024U) << output.writes[1].size();

  ASSERT_TRUE(terminal.draw([](Frame& f) {
    draw_screen(f, 4);
    f.buffer().set_string(100, 30, "x", Style{}.set_fg(NamedColor::LightRed).add(Modifier::Bold));
  }));
  ASSERT_EQ(output.writes.size(), 3U);
  // Buffer positions count from 0 and the terminal's from 1, so (100, 30) becomes row 31, column
  // 101. The style comes out as 1 for bold and 91 for light red, and is reset at the end.
  EXPECT_EQ(output.writes[2], "\x1b[31;101H\x1b[1;91mx\x1b[0m");
  EXPECT_LT(output.writes[2].size(), 40U);
}

TEST(TerminalDraw, ANewSizeClearsAndRedrawsEverything) {
  MemoryOutput output({10, 2});
  Terminal terminal(output, {});
  const auto hello = [](Frame& f) { f.buffer().set_string(0, 0, "hello", {}); };
  ASSERT_TRUE(terminal.draw(hello));
  // Blank cells are not sent after a clear, because the clear has already left them blank.
  EXPECT_EQ(output.writes.back(), "\x1b[0m\x1b[2J\x1b[1;1Hhello\x1b[0m");

  output.resize(Size{12, 3});
  Rect seen;
  ASSERT_TRUE(terminal.draw([&](Frame& f) {
    seen = f.area();
    hello(f);
  }));
  // The new size must already be in effect inside the callback, or widgets would lay themselves
  // out for the old screen.
  EXPECT_EQ(seen, (Rect{0, 0, 12, 3}));
  EXPECT_EQ(output.writes.back(), "\x1b[0m\x1b[2J\x1b[1;1Hhello\x1b[0m");

  // A size that cannot be read keeps the last one.
  output.resize(std::nullopt);
  ASSERT_TRUE(terminal.draw(hello));
  EXPECT_EQ(terminal.area(), (Rect{0, 0, 12, 3}));
  // Same size and same content, so the third draw adds no write to the two before it.
  EXPECT_EQ(output.writes.size(), 2U);
}

TEST(TerminalDraw, AFailedWriteIsReportedAndTheNextFrameStartsOver) {
  MemoryOutput output({6, 1});
  Terminal terminal(output, {});
  output.fail_writes = true;
  const auto result = terminal.draw([](Frame& f) { f.buffer().set_string(0, 0, "abc", {}); });
  // This has to stop the test on success, since error() may only be read when there is no value.
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), TerminalError::WriteFailed);

  output.fail_writes = false;
  ASSERT_TRUE(terminal.draw([](Frame& f) { f.buffer().set_string(0, 0, "abc", {}); }));
  // The text is the same as in the failed frame, so a plain comparison would send nothing. After a
  // failure it is unknown what reached the screen, hence the clear and the full text.
  EXPECT_EQ(output.writes.back(), "\x1b[0m\x1b[2J\x1b[1;1Habc\x1b[0m");
}

TEST(TerminalDraw, ContinuationCellsAreNeverWrittenOnTheirOwn) {
  MemoryOutput output({6, 1});
  Terminal terminal(output, {});
  ASSERT_TRUE(terminal.draw([](Frame& f) { f.buffer().set_string(0, 0, "\u2B50\u2B50", {}); }));
  // The terminal paints both columns with the style of the first; a style on the second
  // half alone shows nowhere, so nothing is sent.
  ASSERT_TRUE(terminal.draw([](Frame& f) {
    f.buffer().set_string(0, 0, "\u2B50\u2B50", {});
    // The stars cover columns 0-1 and 2-3, so column 3 is the second half of the second star.
    f.buffer().set_style(Rect{3, 0, 1, 1}, Style{}.set_bg(NamedColor::Blue));
  }));
  EXPECT_EQ(output.writes.size(), 1U);
  // A change to the first half sends the star once, never its second half.
  ASSERT_TRUE(terminal.draw([](Frame& f) {
    f.buffer().set_string(0, 0, "\u2B50\u2B50", {});
    f.buffer().set_style(Rect{2, 0, 2, 1}, Style{}.set_bg(NamedColor::Blue));
  }));
  // Column 2 counted from 0 is column 3 for the terminal, and 44 is the blue background. The first
  // star is unchanged and is left out.
  EXPECT_EQ(output.writes.back(), "\x1b[1;3H\x1b[44m\u2B50\x1b[0m");
}

}  // namespace
}  // namespace verdrift::tui
