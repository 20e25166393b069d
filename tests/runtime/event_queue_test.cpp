#include "runtime/event_queue.hpp"

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "runtime/joining_thread.hpp"

namespace verdrift::runtime {
namespace {

using namespace std::chrono_literals;

TEST(EventQueue, KeepsEachProducersOrderAcrossThreads) {
  EventQueue<std::pair<int, int>> queue;
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 2000;
  // Every producer starts once all of them and the consumer are running, so the consumer
  // takes items while they are still being sent.
  std::latch start(kProducers + 1);
  std::vector<JoiningThread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&queue, &start, p] {
      start.arrive_and_wait();
      for (int i = 0; i < kPerProducer; ++i) ASSERT_TRUE(queue.send({p, i}));
    });
  }
  start.arrive_and_wait();
  std::vector<int> next_expected(kProducers, 0);
  for (int n = 0; n < kProducers * kPerProducer; ++n) {
    auto item = queue.next();
    ASSERT_TRUE(item.has_value());
    auto [producer, index] = *item;
    EXPECT_EQ(index, next_expected[static_cast<std::size_t>(producer)]++);
  }
  producers.clear();
  EXPECT_FALSE(queue.next_for(0ms).has_value());
}

TEST(EventQueue, CloseDropsPendingItemsAndRefusesLaterSends) {
  EventQueue<int> queue;
  EXPECT_TRUE(queue.send(1));
  queue.close();
  EXPECT_TRUE(queue.is_closed());
  EXPECT_FALSE(queue.send(2));
  EXPECT_FALSE(queue.next().has_value());
  EXPECT_FALSE(queue.next_for(std::chrono::hours(1)).has_value());
}

// Whether thread `tid` of this process is asleep (state S in its /proc stat line).
bool asleep(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto name_end = line.rfind(')');
  return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'S';
}

TEST(EventQueue, CloseWakesAWaitingConsumer) {
  EventQueue<int> queue;
  std::atomic<pid_t> consumer_tid{0};
  std::atomic<bool> woke_empty{false};
  JoiningThread consumer([&] {
    consumer_tid = gettid();
    woke_empty = !queue.next().has_value();
  });
  // Closed only once the consumer sleeps: the one place it can sleep is inside next(), so
  // the close has to wake it rather than find it arriving later.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  bool waited = false;
  while (!waited && std::chrono::steady_clock::now() < deadline) {
    waited = consumer_tid != 0 && asleep(consumer_tid);
    if (!waited) std::this_thread::sleep_for(1ms);
  }
  queue.close();
  consumer.join();
  EXPECT_TRUE(waited) << "the consumer never waited";
  EXPECT_TRUE(woke_empty);
}

}  // namespace
}  // namespace verdrift::runtime
