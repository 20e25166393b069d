#include "support/scripted_input.hpp"

namespace verdrift::testing {

tl::expected<bool, std::string> ScriptedInput::wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_->mutex);
  state_->waits.push_back(timeout);
  state_->changed.notify_all();
  if (state_->fail) return tl::unexpected(std::string("device gone"));
  state_->waiting = true;
  state_->changed.wait_for(lock, timeout,
                           [&] { return !state_->chunks.empty() || state_->released; });
  state_->waiting = false;
  return !state_->chunks.empty();
}

tl::expected<std::string, std::string> ScriptedInput::read() {
  std::scoped_lock lock(state_->mutex);
  ++state_->reads;
  if (state_->chunks.empty()) return std::string();
  std::string bytes = std::move(state_->chunks.front());
  state_->chunks.pop_front();
  return bytes;
}

}  // namespace verdrift::testing
