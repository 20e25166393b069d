/*
 * Runs run_main_loop from start to finish with scripted keys and a terminal that keeps its output
 * in memory. Input passes from the script through EventHandler to the app, and the frames drawn
 * end up in MemoryTerminal, where the tests look for escape sequences. The restore callback only
 * counts its calls, so a test can check that it ran exactly once.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "app/starter.hpp"
#include "support/screen_fixture.hpp"
#include "support/scripted_input.hpp"

namespace verdrift::app {
namespace {

using namespace std::chrono_literals;

class MemoryTerminal final : public tui::TerminalOutput {
 public:
  std::optional<tui::Size> size() override {
    std::scoped_lock lock(mutex_);
    return size_;
  }
  bool write(std::string_view bytes) override {
    {
      std::scoped_lock lock(mutex_);
      ++writes;
      written.append(bytes);
      last_write = std::string(bytes);
    }
    wrote_.notify_all();
    // A failing write is still recorded and counted; only the return value tells the caller.
    return !fail;
  }
  void resize(tui::Size size) {
    std::scoped_lock lock(mutex_);
    size_ = size;
  }
  // Blocks until `count` frames have been written.
  void await_writes(int count) {
    std::unique_lock lock(mutex_);
    // Frames written before the call count too, and `>=` allows for the loop having drawn more
    // than asked.
    wrote_.wait(lock, [&] { return writes >= count; });
  }
  std::string written;
  std::string last_write;
  int writes = 0;
  bool fail = false;

 private:
  std::mutex mutex_;
  std::condition_variable wrote_;
  tui::Size size_{120, 20};
};

// The member order matters: `events` is built from `state`, `app` takes a sender from `events`,
// and `terminal` is given `output`.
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
  // Everything is queued before run(), so the loop reaches the Esc by itself and the test needs no
  // second thread.
  f.state->push("xq\x03\x1b[A");  // Ctrl+C is only the letter c
  f.state->push("\x1b");
  auto result = f.run();
  EXPECT_TRUE(result.has_value());
  EXPECT_TRUE(f.app.should_quit());
  EXPECT_EQ(f.restores, 1);
  EXPECT_NE(f.output.written.find("┌"), std::string::npos) << "a frame was drawn";
  EXPECT_FALSE(f.events.sender().send([] {})) << "the queue is shut down";
}

TEST(MainLoop, AResizeRedrawsAtTheNewSize) {
  LoopFixture f;
  tl::expected<void, base::ErrorChain> result;
  // run() returns only once the loop ends, so it gets a thread of its own while the test changes
  // the size.
  std::thread loop([&] { result = f.run(); });
  // Makes sure that one frame was drawn at the old size, so the next has a change to react to.
  f.output.await_writes(1);
  f.output.resize(tui::Size{100, 30});
  f.state->push_resize();
  f.output.await_writes(2);
  {
    const std::string frame = f.output.last_write;
    EXPECT_NE(frame.find("\x1b[2J"), std::string::npos) << "a new size starts on a cleared screen";
    // The terminal started with 20 rows, so only a frame at the new size can address row 30.
    EXPECT_NE(frame.find("\x1b[30;"), std::string::npos) << "the frame reaches the 30th row";
  }
  f.state->push("\x1b");
  // `result` is written by the loop's thread and may be read only after the join.
  loop.join();
  EXPECT_TRUE(result.has_value());
}

TEST(MainLoop, FailedDrawRestoresAndReportsTheTerminalError) {
  LoopFixture f;
  // Set before run(), so the first frame already fails and no Esc is needed to end the loop.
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
