#pragma once

#include <memory>
#include <utility>

#include "app/async_task_event_sender.hpp"

namespace verdrift::app {

// Where a screen's background results arrive. A screen owns one and hands its tasks senders
// made here: a result sent from any thread is handed to the screen on the main loop's
// thread, or dropped when the screen (or this mailbox's current life) is gone by then. So a
// new kind of result touches only the screen that asks for it.
class Mailbox {
 public:
  explicit Mailbox(AsyncTaskEventSender sender)
      : sender_(std::move(sender)), life_(std::make_shared<const char>()) {}
  Mailbox(const Mailbox&) = delete;
  Mailbox& operator=(const Mailbox&) = delete;
  Mailbox(Mailbox&&) = default;
  // Taking another mailbox's place starts a new life: what was sent to the old one is dropped.
  Mailbox& operator=(Mailbox&&) = default;
  ~Mailbox() = default;

  // A callable for a task: `sender(result)` queues `receive(result)` for the main loop.
  // `receive` runs on the main loop only, while this mailbox lives; it may capture the screen.
  template <typename Result, typename Receive>
  [[nodiscard]] auto sender(Receive receive) const {
    return [queue = sender_, life = std::weak_ptr<const char>(life_),
            receive = std::move(receive)](Result result) {
      return queue.send([life, receive, result = std::move(result)]() mutable {
        if (life.lock()) receive(std::move(result));
      });
    };
  }

  // Runs `step` on a later turn of the main loop, after what is queued now.
  template <typename Step>
  void later(Step step) const {
    sender_.send([life = std::weak_ptr<const char>(life_), step = std::move(step)]() mutable {
      if (life.lock()) step();
    });
  }

  // The sender underneath, for a task that reports to several places.
  [[nodiscard]] const AsyncTaskEventSender& queue() const { return sender_; }

 private:
  AsyncTaskEventSender sender_;
  std::shared_ptr<const char> life_;
};

}  // namespace verdrift::app
