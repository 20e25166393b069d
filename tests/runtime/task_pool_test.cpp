#include "runtime/task_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>

#include "runtime/event_queue.hpp"
#include "support/log_capture.hpp"

namespace verdrift::runtime {
namespace {

TEST(TaskPool, EveryTaskPostsItsOwnResult) {
  EventQueue<int> results;
  {
    TaskPool pool(3);
    for (int i = 0; i < 100; ++i) {
      pool.spawn([&results, i] { results.send(i); });
    }
    std::set<int> seen;
    for (int i = 0; i < 100; ++i) seen.insert(results.next().value());
    EXPECT_EQ(seen.size(), 100U);
  }
}

TEST(TaskPool, TasksRunConcurrently) {
  // Two tasks that each wait for the other finish only if they run at the same time. What
  // the tasks touch is declared before the pool, so the pool's workers are joined before it
  // goes: a worker may still be inside send() when the second result is taken.
  std::atomic<int> arrived{0};
  EventQueue<int> done;
  TaskPool pool(2);
  for (int i = 0; i < 2; ++i) {
    pool.spawn([&] {
      arrived.fetch_add(1);
      while (arrived.load() < 2) std::this_thread::yield();
      done.send(1);
    });
  }
  EXPECT_TRUE(done.next().has_value());
  EXPECT_TRUE(done.next().has_value());
}

TEST(TaskPool, ExceptionIsLoggedAndTheWorkerCarriesOn) {
  testing::LogCapture capture;
  EventQueue<int> results;
  {
    TaskPool pool(1);
    pool.spawn([] { throw std::runtime_error("boom"); });
    pool.spawn([&results] { results.send(7); });
    EXPECT_EQ(results.next(), 7);
  }
  auto errors = capture.at_level(spdlog::level::err);
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].target, "runtime");
  EXPECT_EQ(errors[0].message, "Background task failed error=\"boom\"");
}

}  // namespace
}  // namespace verdrift::runtime
