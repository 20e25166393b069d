/*
 * Drives EventHandler with a scripted input source in place of a terminal. A test pushes bytes or
 * a resize into the shared script state, the handler's input thread reads them, and the test takes
 * the resulting events with next() or next_for(). Where ticks would get in the way the interval is
 * one hour, which leaves only the first tick. await_consumed() puts the two threads in a known
 * order before a test goes on.
 */
#include "app/event_handler.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "support/log_capture.hpp"
#include "support/scripted_input.hpp"

namespace verdrift::app {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedInput;

struct Fixture {
  explicit Fixture(std::chrono::milliseconds tick)
      : state(std::make_shared<ScriptedInput::State>()),
        handler(tick, std::make_unique<ScriptedInput>(state)) {}
  ~Fixture() {
    state->release();
    handler.shutdown();
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;
  // Has to stay above `handler`: members are initialised in declaration order, and the handler's
  // input is built from this pointer.
  std::shared_ptr<ScriptedInput::State> state;
  EventHandler handler;
};

bool is_tick(const Event& e) { return std::holds_alternative<event::Tick>(e); }

// EXPECT_TRUE does not stop the test, so an event of another kind gives an empty key here instead
// of making std::get throw.
tui::KeyEvent key_of(const Event& e) {
  EXPECT_TRUE(std::holds_alternative<event::Key>(e));
  return std::holds_alternative<event::Key>(e) ? std::get<event::Key>(e).key : tui::KeyEvent{};
}

// Waits for the next key, skipping ticks.
std::optional<tui::KeyEvent> next_key(EventHandler& handler) {
  // The five seconds apply to each wait, not to the loop as a whole.
  while (auto e = handler.next_for(5s)) {
    if (!is_tick(*e)) return key_of(*e);
  }
  return std::nullopt;
}

TEST(EventHandler, FirstTickArrivesAtOnceAndTheNextWaitsForTheInterval) {
  Fixture f(1h);
  auto first = f.handler.next_for(5s);
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(is_tick(*first));
  EXPECT_FALSE(f.handler.next_for(30ms).has_value());
}

TEST(EventHandler, TicksThatFallBehindAreDeliveredBackToBack) {
  constexpr auto kTick = 10ms;
  Fixture f(kTick);
  ASSERT_TRUE(is_tick(f.handler.next()));
  // Sleeps 55 ms: the ticks at 10, 20, 30, 40 and 50 ms are due by then, and the extra half
  // interval keeps the fifth off the edge. The polls below wait 0 ms, so they find only ticks that
  // are already due.
  std::this_thread::sleep_for(5 * kTick + kTick / 2);  // the loop was busy for five ticks
  for (int i = 0; i < 5; ++i) {
    auto e = f.handler.next_for(0ms);
    ASSERT_TRUE(e.has_value()) << "tick " << i << " was skipped";
    EXPECT_TRUE(is_tick(*e));
  }
}

TEST(EventHandler, KeyPressesArriveInOrderAndOtherEventsAreDropped) {
  Fixture f(1h);
  ASSERT_TRUE(is_tick(f.handler.next()));
  // A press, a release, a mouse report, a focus change, then a press.
  f.state->push("a\x1b[1;1:3A\x1b[<0;3;4M\x1b[I\x1b[B");
  EXPECT_EQ(next_key(f.handler), tui::key(tui::KeyCode::character(U'a')));
  EXPECT_EQ(next_key(f.handler), tui::key(tui::KeyCode::of(tui::KeyCodeKind::Down)));
  // With the whole script read, an empty queue shows that the release, mouse and focus reports
  // gave no event, rather than that they are still on their way.
  f.state->await_consumed();
  EXPECT_FALSE(f.handler.next_for(0ms).has_value());
}

TEST(EventHandler, LoneEscapeBecomesEscapeOnceTheTerminalIsQuiet) {
  Fixture f(10ms);
  // No byte follows, so the parser cannot tell this from the start of a sequence until its timeout
  // runs out.
  f.state->push("\x1b");
  EXPECT_EQ(next_key(f.handler), tui::key(tui::KeyCode::of(tui::KeyCodeKind::Esc)));
}

TEST(EventHandler, SequenceSplitAcrossReadsIsOneKey) {
  Fixture f(1h);
  f.state->push("\x1b[1;");
  // Forces two separate reads; without it both halves could arrive in one. Joined they are
  // "\x1b[1;5D", where modifier 5 is 1 plus 4 for Ctrl.
  f.state->await_consumed();
  f.state->push("5D");
  EXPECT_EQ(next_key(f.handler),
            tui::key(tui::KeyCode::of(tui::KeyCodeKind::Left), tui::KeyModifiers::Control));
}

TEST(EventHandler, ResultPostedWhileTheLoopIsBusyComesAfterEarlierEvents) {
  Fixture f(1h);
  ASSERT_TRUE(is_tick(f.handler.next()));
  f.state->push("x");
  f.state->await_consumed();  // the key is queued; the loop is busy elsewhere
  std::string delivered;
  EXPECT_TRUE(f.handler.sender().send([&delivered] { delivered += "first "; }));
  // A copy of the sender feeds the same queue, so its result comes after the one sent before it.
  AsyncTaskEventSender clone = f.handler.sender();
  EXPECT_TRUE(clone.send([&delivered] { delivered += "second"; }));

  EXPECT_EQ(key_of(f.handler.next()), tui::key(tui::KeyCode::character(U'x')));
  for (int i = 0; i < 2; ++i) {
    Event result = f.handler.next();
    ASSERT_TRUE(std::holds_alternative<event::Delivery>(result));
    // The closure runs here, on the test's thread; sending it only queued it, which is why
    // `delivered` needs no lock.
    std::get<event::Delivery>(result).deliver();
  }
  EXPECT_EQ(delivered, "first second");
}

TEST(EventHandler, WithTickingOffOnlyKeysResultsAndResizesWakeTheLoop) {
  Fixture f(1h);
  ASSERT_TRUE(is_tick(f.handler.next()));  // the first tick, at once
  f.handler.set_tick_interval(std::nullopt);
  f.state->push_resize();
  EXPECT_TRUE(std::holds_alternative<event::Resize>(f.handler.next()));
  f.state->push("x");
  EXPECT_EQ(key_of(f.handler.next()), tui::key(tui::KeyCode::character(U'x')));
  ASSERT_TRUE(f.handler.sender().send([] {}));
  EXPECT_TRUE(std::holds_alternative<event::Delivery>(f.handler.next()));

  // Back on, the next tick is an interval away rather than due at once (or a backlog).
  f.handler.set_tick_interval(f.handler.frame_interval());
  EXPECT_FALSE(f.handler.next_for(0ms).has_value());
}

TEST(EventHandler, TicksStopWhileOffAndComeBackWhenOn) {
  Fixture f(5ms);
  ASSERT_TRUE(is_tick(f.handler.next()));
  f.handler.set_tick_interval(std::nullopt);
  // 30 ms spans six intervals of 5 ms, so a tick that was still running would show up.
  EXPECT_FALSE(f.handler.next_for(30ms).has_value()) << "a tick while ticking was off";
  f.handler.set_tick_interval(f.handler.frame_interval());
  auto tick = f.handler.next_for(5s);
  ASSERT_TRUE(tick.has_value());
  EXPECT_TRUE(is_tick(*tick));
}

TEST(EventHandler, ShutdownEndsInputAndTicksAtOnce) {
  constexpr auto kTick = 16ms;
  Fixture f(kTick);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.handler.next_for(5s).has_value());
  // Taken before the shutdown, to show that a sender which is still held then gets false from
  // send().
  AsyncTaskEventSender kept = f.handler.sender();

  f.handler.shutdown();  // returns once the input thread has ended

  // Counted after shutdown() has returned; an unchanged count three intervals later shows that the
  // thread no longer waits for input.
  const std::size_t waits = f.state->wait_count();
  std::this_thread::sleep_for(3 * kTick);
  EXPECT_EQ(f.state->wait_count(), waits) << "input thread still waiting after shutdown";
  EXPECT_FALSE(f.handler.next_for(0ms).has_value()) << "ticks or keys after shutdown";
  // With nothing pending the input thread waits without end: only shutdown woke it.
  for (auto w : f.state->waits) EXPECT_EQ(w, platform::InputSource::kNoTimeout);
  EXPECT_FALSE(kept.send([] {})) << "send after shutdown fails quietly";
  f.handler.shutdown();  // a second call is harmless
}

TEST(EventHandler, BrokenInputIsLoggedAndTicksGoOn) {
  // Set up ahead of the handler, because the input thread may log its error as soon as it starts.
  testing::LogCapture capture;
  auto state = std::make_shared<ScriptedInput::State>();
  state->fail = true;
  // Built without Fixture, whose constructor would start the handler before `fail` could be set.
  EventHandler handler(5ms, std::make_unique<ScriptedInput>(state));
  for (int i = 0; i < 3; ++i) {
    auto e = handler.next_for(5s);
    ASSERT_TRUE(e.has_value());
    EXPECT_TRUE(is_tick(*e));
  }
  handler.shutdown();
  // A single wait means that a failed source is not tried again, which also keeps the log to one
  // error.
  EXPECT_EQ(state->wait_count(), 1U);
  auto errors = capture.at_level(spdlog::level::err);
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].message, "Waiting for terminal input failed error=\"device gone\"");
}

}  // namespace
}  // namespace verdrift::app
