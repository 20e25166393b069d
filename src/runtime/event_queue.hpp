#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace verdrift::runtime {

// Unbounded multi-producer FIFO with one consumer. Senders never wait for the consumer.
// close() ends the queue for good: pending items are discarded and every later send is
// refused quietly (it returns false), so producers can outlive the consumer safely.
template <typename T>
class EventQueue {
 public:
  bool send(T item) {
    {
      std::scoped_lock lock(mutex_);
      if (closed_) return false;
      items_.push_back(std::move(item));
    }
    ready_.notify_one();
    return true;
  }

  // Waits for the next item; nothing once the queue is closed.
  std::optional<T> next() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return closed_ || !items_.empty(); });
    return pop_locked();
  }

  // As next(), but gives up after `timeout`.
  std::optional<T> next_for(std::chrono::steady_clock::duration timeout) {
    return next_until(std::chrono::steady_clock::now() + timeout);
  }

  // As next(), but gives up at `deadline`.
  std::optional<T> next_until(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    ready_.wait_until(lock, deadline, [&] { return closed_ || !items_.empty(); });
    return pop_locked();
  }

  void close() {
    {
      std::scoped_lock lock(mutex_);
      closed_ = true;
      items_.clear();
    }
    ready_.notify_all();
  }

  // Whether nothing is waiting to be taken.
  bool empty() const {
    std::scoped_lock lock(mutex_);
    return items_.empty();
  }

  bool is_closed() const {
    std::scoped_lock lock(mutex_);
    return closed_;
  }

 private:
  std::optional<T> pop_locked() {
    if (closed_ || items_.empty()) return std::nullopt;
    std::optional<T> item(std::move(items_.front()));
    items_.pop_front();
    return item;
  }

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<T> items_;
  bool closed_ = false;
};

}  // namespace verdrift::runtime
