#include "runtime/event_queue.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "runtime/joining_thread.hpp"

namespace verdrift::runtime {
namespace {

TEST(EventQueue, KeepsEachProducersOrderAcrossThreads) {
  EventQueue<std::pair<int, int>> queue;
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 2000;
  {
    std::vector<JoiningThread> producers;
    for (int p = 0; p < kProducers; ++p) {
      producers.emplace_back([&queue, p] {
        for (int i = 0; i < kPerProducer; ++i) ASSERT_TRUE(queue.send({p, i}));
      });
    }
  }
  std::vector<int> next_expected(kProducers, 0);
  for (int n = 0; n < kProducers * kPerProducer; ++n) {
    auto item = queue.next();
    ASSERT_TRUE(item.has_value());
    auto [producer, index] = *item;
    EXPECT_EQ(index, next_expected[static_cast<std::size_t>(producer)]++);
  }
  EXPECT_FALSE(queue.next_for(std::chrono::milliseconds(0)).has_value());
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

TEST(EventQueue, CloseWakesAWaitingConsumer) {
  EventQueue<int> queue;
  JoiningThread closer([&queue] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.close();
  });
  EXPECT_FALSE(queue.next().has_value());
}

}  // namespace
}  // namespace verdrift::runtime
