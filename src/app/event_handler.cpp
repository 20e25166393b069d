/*
 * Merges terminal input and timed ticks into one stream of events for a single consumer. A
 * background thread runs run_input, which turns bytes into key presses and wake-ups into resizes
 * and sends them to the shared queue. Ticks never enter that queue: next and next_for make them
 * from next_tick_ while they wait. Closing the queue ends both sides, so shutdown has to come
 * after the last call to next.
 */
#include "app/event_handler.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "logging/log.hpp"
#include "tui/input.hpp"

namespace verdrift::app {

namespace {

void post_presses(EventQueue& queue, const std::vector<tui::KeyEvent>& keys) {
  for (const auto& key : keys) {
    if (key.kind != tui::KeyEventKind::Press) continue;
    // A failed send means nobody will take further keys, so the rest of the batch is dropped.
    if (!queue.send(Event{event::Key{key}})) return;
  }
}

void run_input(const runtime::StopToken& stop, const std::shared_ptr<EventQueue>& queue,
               platform::InputSource& input, std::chrono::milliseconds interval) {
  tui::InputParser parser;
  while (!stop.stop_requested() && !queue->is_closed()) {
    // A lone ESC is the Escape key once the terminal stays quiet for an interval; otherwise
    // the wait lasts until input comes or shutdown interrupts it.
    auto ready = input.wait(parser.has_pending() ? interval : platform::InputSource::kNoTimeout);
    if (!ready) {
      VERDRIFT_LOG_ERROR("app::event_handler", "{}",
                         logging::with_error("Waiting for terminal input failed", ready.error()));
      return;
    }
    if (*ready == platform::InputSource::Wake::Resize) {
      if (!queue->send(Event{event::Resize{}})) return;
      continue;
    }
    if (*ready == platform::InputSource::Wake::Quiet) {
      // Quiet after a lone ESC settles it: the parser gives up waiting for a longer sequence and
      // hands over what it held.
      if (parser.has_pending()) post_presses(*queue, parser.on_timeout());
      continue;
    }
    auto bytes = input.read();
    if (!bytes) {
      VERDRIFT_LOG_ERROR("app::event_handler", "{}",
                         logging::with_error("Reading terminal input failed", bytes.error()));
      return;
    }
    post_presses(*queue, parser.feed(*bytes));
  }
}

}  // namespace

EventHandler::EventHandler(std::chrono::milliseconds tick_interval,
                           std::unique_ptr<platform::InputSource> input)
    : queue_(std::make_shared<EventQueue>()),
      sender_(queue_),
      frame_interval_(tick_interval),
      tick_interval_(tick_interval),
      next_tick_(Clock::now()),
      input_(std::move(input)) {
  // The thread holds its own shares of the queue and the input source, so it never touches this
  // object's members.
  input_thread_ = runtime::JoiningThread(
      [queue = queue_, source = input_, tick_interval](const runtime::StopToken& stop) {
        run_input(stop, queue, *source, tick_interval);
      });
}

EventHandler::~EventHandler() { shutdown(); }

void EventHandler::set_tick_interval(std::optional<std::chrono::milliseconds> interval) {
  // After a spell without ticks any interval counts as changed, so the stale deadline is replaced
  // and no burst of old ticks follows.
  if (interval && interval != tick_interval_) next_tick_ = Clock::now() + *interval;
  tick_interval_ = interval;
}

std::optional<Event> EventHandler::take_due_tick(Clock::time_point now) {
  if (!tick_interval_ || now < next_tick_ || queue_->is_closed()) return std::nullopt;
  // Steps from the old deadline, not from now: with 16 ms ticks, a deadline of 100 and a clock at
  // 140, ticks for 100, 116 and 132 come out before the deadline reaches 148.
  next_tick_ += *tick_interval_;
  return Event{event::Tick{}};
}

Event EventHandler::next() {
  for (;;) {
    if (auto tick = take_due_tick(Clock::now())) return std::move(*tick);
    // An empty result means the deadline passed or the queue closed; in the first case the next
    // turn makes the tick.
    if (auto event = tick_interval_ ? queue_->next_until(next_tick_) : queue_->next()) {
      return std::move(*event);
    }
    if (queue_->is_closed()) throw std::logic_error("EventHandler::next called after shutdown");
  }
}

std::optional<Event> EventHandler::next_for(std::chrono::milliseconds timeout) {
  const auto give_up = Clock::now() + timeout;
  for (;;) {
    if (auto tick = take_due_tick(Clock::now())) return tick;
    // Waits to whichever comes first, so a tick due before the timeout is still delivered.
    if (auto event = queue_->next_until(tick_interval_ ? std::min(next_tick_, give_up) : give_up)) {
      return event;
    }
    if (queue_->is_closed() || Clock::now() >= give_up) return std::nullopt;
  }
}

void EventHandler::shutdown() {
  queue_->close();
  input_thread_.request_stop();
  // Comes after the close and the stop request, so that the woken thread finds its loop condition
  // false.
  input_->interrupt();
  // The destructor calls this again after an explicit shutdown; by then there is nothing left to
  // join.
  if (input_thread_.joinable()) input_thread_.join();
}

}  // namespace verdrift::app
