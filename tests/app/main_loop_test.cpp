#include <gtest/gtest.h>

#include <string>

#include "app/starter.hpp"
#include "support/screen_fixture.hpp"
#include "support/scripted_input.hpp"

namespace verdrift::app {
namespace {

using namespace std::chrono_literals;

class MemoryTerminal final : public tui::TerminalOutput {
 public:
  std::optional<tui::Size> size() override { return tui::Size{120, 20}; }
  bool write(std::string_view bytes) override {
    ++writes;
    written.append(bytes);
    return !fail;
  }
  std::string written;
  int writes = 0;
  bool fail = false;
};

struct LoopFixture {
  LoopFixture()
      : state(std::make_shared<testing::ScriptedInput::State>()),
        events(5ms, std::make_unique<testing::ScriptedInput>(state)),
        app(fixture.dependencies(), verdrift::testing::services_named({"billing"}), events.sender(),
            fixture.terminal_size()),
        terminal(output, tui::TerminalOptions{}) {}

  tl::expected<void, base::ErrorChain> run() {
    return run_main_loop(terminal, events, app, [this] { ++restores; });
  }

  verdrift::testing::ScreenFixture fixture;
  std::shared_ptr<testing::ScriptedInput::State> state;
  EventHandler events;
  VerdriftApp app;
  MemoryTerminal output;
  tui::Terminal terminal;
  int restores = 0;
};

TEST(MainLoop, EscapeQuitsAfterOtherKeysAndRestoresOnce) {
  LoopFixture f;
  f.state->push("xq\x03\x1b[A");  // Ctrl+C is only the letter c
  f.state->push("\x1b");
  auto result = f.run();
  EXPECT_TRUE(result.has_value());
  EXPECT_TRUE(f.app.should_quit());
  EXPECT_EQ(f.restores, 1);
  EXPECT_NE(f.output.written.find("┌"), std::string::npos) << "a frame was drawn";
  EXPECT_FALSE(f.events.sender().send([] {})) << "the queue is shut down";
}

TEST(MainLoop, FailedDrawRestoresAndReportsTheTerminalError) {
  LoopFixture f;
  f.output.fail = true;
  auto result = f.run();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().chain().size(), 1U);
  EXPECT_EQ(result.error().render(), std::string(tui::to_string(tui::TerminalError::WriteFailed)));
  EXPECT_EQ(f.restores, 1);
  f.events.shutdown();
}

}  // namespace
}  // namespace verdrift::app
