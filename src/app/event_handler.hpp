#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "app/async_task_event_sender.hpp"
#include "app/event.hpp"
#include "platform/input_source.hpp"

namespace verdrift::app {

// Owns the main loop's queue and its two producers:
// - the tick thread posts Tick at once and then every interval; deadlines are absolute, so
//   ticks that fall behind are delivered back to back until it has caught up;
// - the input thread waits up to one interval for terminal input, parses it and posts key
//   presses (releases, repeats and every other terminal event are dropped). It notices a
//   closed queue at least once per interval, which bounds how long shutdown takes.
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

  // Closes the queue for every sender (queued events are dropped) and waits for both
  // producers to end, which takes at most about one tick interval.
  void shutdown();

 private:
  std::shared_ptr<EventQueue> queue_;
  AsyncTaskEventSender sender_;
  std::jthread tick_thread_;
  std::shared_ptr<platform::InputSource> input_;
  std::jthread input_thread_;
};

}  // namespace verdrift::app
