#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/input_source.hpp"

namespace verdrift::testing {

// Terminal input fed by the test; records every wait the input thread makes.
class ScriptedInput final : public platform::InputSource {
 public:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> chunks;
    std::vector<std::chrono::milliseconds> waits;
    int reads = 0;
    int resizes = 0;  // reported by the next waits, one each, before any input
    bool waiting = false;
    bool fail = false;
    bool released = false;  // ends every wait: set by interrupt(), or by a test

    void release() {
      {
        std::scoped_lock lock(mutex);
        released = true;
      }
      changed.notify_all();
    }

    void push(std::string bytes) {
      {
        std::scoped_lock lock(mutex);
        chunks.push_back(std::move(bytes));
      }
      changed.notify_all();
    }
    void push_resize() {
      {
        std::scoped_lock lock(mutex);
        ++resizes;
      }
      changed.notify_all();
    }
    // Blocks until the input thread has read everything and gone back to waiting, so
    // whatever it parsed has been queued.
    void await_consumed() {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return chunks.empty() && waiting; });
    }
    std::size_t wait_count() {
      std::scoped_lock lock(mutex);
      return waits.size();
    }
  };

  explicit ScriptedInput(std::shared_ptr<State> state) : state_(std::move(state)) {}

  tl::expected<Wake, std::string> wait(std::chrono::milliseconds timeout) override;
  tl::expected<std::string, std::string> read() override;
  void interrupt() override;

 private:
  std::shared_ptr<State> state_;
};
}  // namespace verdrift::testing
