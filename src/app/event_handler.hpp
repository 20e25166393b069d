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
// - ticks, at the frame interval from the start, then at whatever set_tick_interval says: the
//   first at once, then one every interval; deadlines are absolute, so ticks that fall behind
//   are delivered back to back until they have caught up. They are made by the consumer's own
//   wait rather than by a thread of their own (a due tick comes before anything queued).
//   With no ticks an idle program sleeps until a key, a result or a resize;
// - the input thread waits for terminal input (one interval at a time only while a lone ESC
//   may still become a longer key), parses it and posts key presses (releases, repeats and
//   every other terminal event are dropped) and resizes. Shutdown wakes it at once.
class EventHandler {
 public:
  EventHandler(std::chrono::milliseconds tick_interval,
               std::unique_ptr<platform::InputSource> input);
  // Closes the queue and stops both producers, like shutdown().
  ~EventHandler();
  EventHandler(const EventHandler&) = delete;
  EventHandler& operator=(const EventHandler&) = delete;

  const AsyncTaskEventSender& sender() const { return sender_; }

  // Ticks every `interval` from now on, or none. A changed interval counts from now (the
  // frame of the moment is drawn already); the same one keeps its schedule.
  void set_tick_interval(std::optional<std::chrono::milliseconds> interval);
  // The interval given at construction: animation frames, and how long a lone ESC waits.
  [[nodiscard]] std::chrono::milliseconds frame_interval() const { return frame_interval_; }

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
  std::chrono::milliseconds frame_interval_;
  std::optional<std::chrono::milliseconds> tick_interval_;
  Clock::time_point next_tick_;
  std::shared_ptr<platform::InputSource> input_;
  runtime::JoiningThread input_thread_;
};

}  // namespace verdrift::app
