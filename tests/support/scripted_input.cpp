/*
 * Plays the terminal for an input thread: wait() logs its timeout and blocks on the shared state
 * until the test supplies bytes, a resize or a release, and read() hands over one chunk per call.
 */
#include "support/scripted_input.hpp"

namespace verdrift::testing {

tl::expected<platform::InputSource::Wake, std::string> ScriptedInput::wait(
    std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_->mutex);
  state_->waits.push_back(timeout);
  // The lock stays held past this call, so a woken test looks at the state only once the wait
  // below releases it.
  state_->changed.notify_all();
  if (state_->fail) return tl::unexpected(std::string("device gone"));
  state_->waiting = true;
  const auto ready = [&] {
    return !state_->chunks.empty() || state_->resizes > 0 || state_->released;
  };
  if (timeout == kNoTimeout) {
    state_->changed.wait(lock, ready);
  } else {
    state_->changed.wait_for(lock, timeout, ready);
  }
  state_->waiting = false;
  if (state_->resizes > 0) {
    --state_->resizes;
    return Wake::Resize;
  }
  return state_->chunks.empty() ? Wake::Quiet : Wake::Input;
}

void ScriptedInput::interrupt() { state_->release(); }

tl::expected<std::string, std::string> ScriptedInput::read() {
  std::scoped_lock lock(state_->mutex);
  ++state_->reads;
  if (state_->chunks.empty()) return std::string();
  std::string bytes = std::move(state_->chunks.front());
  state_->chunks.pop_front();
  return bytes;
}

}  // namespace verdrift::testing
