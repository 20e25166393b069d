#include "runtime/stop_token.hpp"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace verdrift::runtime {

namespace detail {

struct StopState {
  std::mutex mutex;
  // Signalled whenever a callback has returned.
  std::condition_variable changed;
  // Written under `mutex`, read without it.
  std::atomic<bool> stopped{false};
  std::vector<StopCallback*> callbacks;
  // The callback request_stop is running now, and the thread running it.
  const StopCallback* running = nullptr;
  std::thread::id running_on;
};

}  // namespace detail

bool StopToken::stop_requested() const {
  return state_ != nullptr && state_->stopped.load(std::memory_order_acquire);
}

StopSource::StopSource() : state_(std::make_shared<detail::StopState>()) {}

bool StopSource::stop_requested() const { return token().stop_requested(); }

bool StopSource::request_stop() noexcept {
  if (state_ == nullptr) return false;
  std::unique_lock lock(state_->mutex);
  if (state_->stopped.load()) return false;
  state_->stopped.store(true, std::memory_order_release);
  // Unlocked while a callback runs, so it may register or drop other callbacks.
  while (!state_->callbacks.empty()) {
    StopCallback* callback = state_->callbacks.front();
    state_->callbacks.erase(state_->callbacks.begin());
    state_->running = callback;
    state_->running_on = std::this_thread::get_id();
    lock.unlock();
    callback->on_stop_();
    lock.lock();
    state_->running = nullptr;
    state_->changed.notify_all();
  }
  return true;
}

StopCallback::StopCallback(const StopToken& token, std::function<void()> on_stop)
    : state_(token.state_), on_stop_(std::move(on_stop)) {
  if (state_ == nullptr) return;
  {
    std::scoped_lock lock(state_->mutex);
    if (!state_->stopped.load()) {
      state_->callbacks.push_back(this);
      return;
    }
  }
  on_stop_();
}

StopCallback::~StopCallback() {
  if (state_ == nullptr) return;
  std::unique_lock lock(state_->mutex);
  if (state_->running == this) {
    // Destroyed from inside its own callback: nothing to wait for.
    if (state_->running_on == std::this_thread::get_id()) return;
    state_->changed.wait(lock, [this] { return state_->running != this; });
    return;
  }
  std::erase(state_->callbacks, this);
}

}  // namespace verdrift::runtime
