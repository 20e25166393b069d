#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "app/event.hpp"
#include "runtime/event_queue.hpp"

namespace verdrift::app {

using EventQueue = runtime::EventQueue<Event>;

// The handle through which background tasks post work for the main loop. Cheap to copy;
// every copy sends into the same queue. Never blocks.
class AsyncTaskEventSender {
 public:
  explicit AsyncTaskEventSender(std::shared_ptr<EventQueue> queue) : queue_(std::move(queue)) {}

  // False once the queue has been closed (the user quit): nobody reads the result any more,
  // so it is discarded.
  bool send(std::function<void()> deliver) const {
    return queue_->send(Event{event::Delivery{std::move(deliver)}});
  }

 private:
  std::shared_ptr<EventQueue> queue_;
};

}  // namespace verdrift::app
