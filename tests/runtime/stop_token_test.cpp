/*
 * Checks stopping by request: a StopSource hands out tokens that share its state, a StopCallback
 * runs when that state is stopped, and a JoiningThread passes a token to its body, then stops and
 * joins it on destruction. What a callback captures must outlive it, so destroying a StopCallback
 * also waits for a run in progress on another thread.
 */
#include "runtime/stop_token.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/joining_thread.hpp"

namespace verdrift::runtime {
namespace {

using namespace std::chrono_literals;

TEST(StopSource, OneRequestIsSeenByEveryTokenAndCopy) {
  StopSource source;
  const StopToken token = source.token();
  const StopSource copy = source;
  EXPECT_FALSE(token.stop_requested());
  EXPECT_TRUE(source.request_stop());
  EXPECT_FALSE(source.request_stop());
  EXPECT_TRUE(token.stop_requested());
  EXPECT_TRUE(copy.stop_requested());
  EXPECT_TRUE(source.token().stop_requested());
  EXPECT_FALSE(StopToken().stop_requested());
}

TEST(StopCallback, RunsOnceOnTheRequestOrAtOnceWhenAlreadyStopped) {
  StopSource source;
  std::vector<int> ran;
  StopCallback first(source.token(), [&] { ran.push_back(1); });
  {
    // Destroyed before the request, so 0 never appears in the list.
    StopCallback dropped(source.token(), [&] { ran.push_back(0); });
  }
  StopCallback second(source.token(), [&] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty());
  source.request_stop();
  source.request_stop();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  // The source is already stopped, so this runs inside the constructor.
  StopCallback late(source.token(), [&] { ran.push_back(3); });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  StopCallback never(StopToken(), [&] { ran.push_back(4); });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(StopCallback, DestroyingItWaitsForItsCallbackRunningOnAnotherThread) {
  StopSource source;
  std::atomic<bool> entered{false};
  std::atomic<bool> finished{false};
  auto callback = std::make_unique<StopCallback>(source.token(), [&] {
    entered.store(true);
    // The pause keeps the callback busy while the main thread starts to destroy it; otherwise the
    // check could pass without any wait.
    std::this_thread::sleep_for(50ms);
    finished.store(true);
  });
  JoiningThread stopper([&] { source.request_stop(); });
  while (!entered.load()) std::this_thread::yield();
  callback.reset();
  // What the callback uses may be destroyed from here on.
  EXPECT_TRUE(finished.load());
}

TEST(StopCallback, MayDestroyItselfFromItsOwnCallback) {
  StopSource source;
  std::unique_ptr<StopCallback> callback;
  bool ran = false;
  callback = std::make_unique<StopCallback>(source.token(), [&] {
    ran = true;
    // Waiting for the run in progress would be a deadlock here, since it is this very call.
    callback.reset();
  });
  source.request_stop();
  EXPECT_TRUE(ran);
  EXPECT_EQ(callback, nullptr);
}

TEST(JoiningThread, DestroyingOrReplacingItStopsAndJoinsTheThread) {
  std::atomic<int> ended{0};
  const auto run_until_stopped = [&ended](const StopToken& stop) {
    while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
    ended.fetch_add(1);
  };
  {
    JoiningThread thread(run_until_stopped);
    // The assignment stops and joins the first thread before it returns, so the count is already 1
    // on the next line.
    thread = JoiningThread(run_until_stopped);
    EXPECT_EQ(ended.load(), 1);
    std::vector<JoiningThread> moved;
    // The vector now owns the running thread, and its destruction at the end of the block brings
    // the count to 2.
    moved.push_back(std::move(thread));
    EXPECT_FALSE(thread.joinable());  // NOLINT(bugprone-use-after-move): moved-from is empty
  }
  EXPECT_EQ(ended.load(), 2);
}

}  // namespace
}  // namespace verdrift::runtime
