#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "app/async_task_event_sender.hpp"
#include "app/event.hpp"
#include "platform/input_source.hpp"
#include "runtime/joining_thread.hpp"

namespace verdrift::app {

// Owns the main loop's queue and what feeds it:
// - ticks: the first at once, then one every interval; deadlines are absolute, so ticks that
//   fall behind are delivered back to back until they have caught up. They are made by the
//   consumer's own wait rather than by a thread of their own, so an idle program wakes once
//   per tick instead of twice (a due tick comes before anything queued);
// - the input thread waits for terminal input (one interval at a time only while a lone ESC
//   may still become a longer key), parses it and posts key presses (releases, repeats and
//   every other terminal event are dropped). Shutdown wakes it at once.
class EventHandler {
 public:
  EventHandler(std::chrono::milliseconds tick_interval,
               std::unique_ptr<platform::InputSource> input);
  // Closes the queue and stops both producers, like shutdown().
  ~EventHandler();
  EventHandler(const EventHandler&) = delete;
  EventHandler& operator=(const EventHandler&) = delete;

  const AsyncTaskEventSender& sender() const { return sender_; }

  // The next event, in the order events were queued. Must not be called after shutdown().
  Event next();
  // Whether another event is already waiting.
  bool has_pending() const { return !queue_->empty(); }
  // As next(), giving up after `timeout`.
  std::optional<Event> next_for(std::chrono::milliseconds timeout);

  // Closes the queue for every sender (queued events are dropped), stops the ticks and waits
  // for the input thread to end.
  void shutdown();

 private:
  using Clock = std::chrono::steady_clock;

  // A due tick, moving the deadline on by one interval.
  std::optional<Event> take_due_tick(Clock::time_point now);

  std::shared_ptr<EventQueue> queue_;
  AsyncTaskEventSender sender_;
  std::chrono::milliseconds tick_interval_;
  Clock::time_point next_tick_;
  std::shared_ptr<platform::InputSource> input_;
  runtime::JoiningThread input_thread_;
};

}  // namespace verdrift::app
