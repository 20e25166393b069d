#pragma once

#include <functional>
#include <thread>
#include <type_traits>
#include <utility>

#include "runtime/stop_token.hpp"

namespace verdrift::runtime {

// A thread that is asked to stop and joined when it is destroyed or replaced, so no owner
// leaves one running. Its body may take the StopToken of the thread's own stop source.
class JoiningThread {
 public:
  JoiningThread() = default;

  template <typename Body>
  explicit JoiningThread(Body body)
      : stop_(), thread_([body = std::move(body), token = stop_.token()]() mutable {
          if constexpr (std::is_invocable_v<Body&, const StopToken&>) {
            std::invoke(body, token);
          } else {
            std::invoke(body);
          }
        }) {}

  ~JoiningThread() { stop_and_join_(); }
  JoiningThread(JoiningThread&&) noexcept = default;
  JoiningThread& operator=(JoiningThread&& other) noexcept;
  JoiningThread(const JoiningThread&) = delete;
  JoiningThread& operator=(const JoiningThread&) = delete;

  bool request_stop() noexcept { return stop_.request_stop(); }
  [[nodiscard]] bool joinable() const { return thread_.joinable(); }
  void join() { thread_.join(); }

 private:
  void stop_and_join_() noexcept;

  // Declared before the thread, which takes a token from it.
  StopSource stop_;
  std::thread thread_;
};

}  // namespace verdrift::runtime
