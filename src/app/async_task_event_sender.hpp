#pragma once

#include <memory>
#include <utility>

#include "app/async_task_result.hpp"
#include "app/event.hpp"
#include "runtime/event_queue.hpp"

namespace verdrift::app {

using EventQueue = runtime::EventQueue<Event>;

// The handle through which background tasks and screens post results to the main loop.
// Cheap to copy; every copy sends into the same queue. Never blocks.
class AsyncTaskEventSender {
 public:
  explicit AsyncTaskEventSender(std::shared_ptr<EventQueue> queue) : queue_(std::move(queue)) {}

  // False once the queue has been closed (the user quit): nobody reads the result any more,
  // so it is discarded.
  bool send(AsyncTaskResult result) const { return queue_->send(Event{std::move(result)}); }

 private:
  std::shared_ptr<EventQueue> queue_;
};

}  // namespace verdrift::app
