#pragma once

#include <functional>
#include <memory>
#include <utility>

// Cooperative cancellation shared between threads. The standard <stop_token> is missing or
// experimental in the C++ libraries some toolchains still ship, so the program uses these.

namespace verdrift::runtime {

namespace detail {
struct StopState;
}

class StopCallback;

// Sees the stop request of one StopSource. A default-constructed token is never stopped.
class StopToken {
 public:
  StopToken() = default;

  [[nodiscard]] bool stop_requested() const;

 private:
  friend class StopSource;
  friend class StopCallback;
  explicit StopToken(std::shared_ptr<detail::StopState> state) : state_(std::move(state)) {}

  std::shared_ptr<detail::StopState> state_;
};

// Asks, once, for the work holding its tokens to stop. Copies share the same request.
class StopSource {
 public:
  StopSource();

  // Marks the stop and runs the registered callbacks on this thread.
  // Returns whether this call made the request (false when it was made already).
  bool request_stop() noexcept;
  [[nodiscard]] bool stop_requested() const;
  [[nodiscard]] StopToken token() const { return StopToken(state_); }

 private:
  std::shared_ptr<detail::StopState> state_;
};

// Runs `on_stop` once when a stop is requested: on the requesting thread, or in the
// constructor when the stop was requested already. `on_stop` must not throw. Destroying the
// registration unregisters it; while `on_stop` runs on another thread, the destructor waits for
// it to return, so `on_stop` may use what its owner destroys next.
class StopCallback {
 public:
  StopCallback(const StopToken& token, std::function<void()> on_stop);
  ~StopCallback();
  StopCallback(const StopCallback&) = delete;
  StopCallback& operator=(const StopCallback&) = delete;

 private:
  friend class StopSource;

  std::shared_ptr<detail::StopState> state_;
  std::function<void()> on_stop_;
};

}  // namespace verdrift::runtime
