#include "app/event_handler.hpp"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "logging/log.hpp"
#include "tui/input.hpp"

namespace verdrift::app {

namespace {

using Clock = std::chrono::steady_clock;

void run_ticks(const std::stop_token& stop, const std::shared_ptr<EventQueue>& queue,
               std::chrono::milliseconds interval) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  auto deadline = Clock::now();
  while (!stop.stop_requested()) {
    if (!queue->send(Event{event::Tick{}})) return;
    deadline += interval;
    // Wakes early only to stop.
    wake.wait_until(lock, stop, deadline, [] { return false; });
  }
}

void post_presses(EventQueue& queue, const std::vector<tui::KeyEvent>& keys) {
  for (const auto& key : keys) {
    if (key.kind != tui::KeyEventKind::Press) continue;
    if (!queue.send(Event{event::Key{key}})) return;
  }
}

void run_input(const std::stop_token& stop, const std::shared_ptr<EventQueue>& queue,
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
    if (!*ready) {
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
    : queue_(std::make_shared<EventQueue>()), sender_(queue_), input_(std::move(input)) {
  tick_thread_ = std::jthread([queue = queue_, tick_interval](const std::stop_token& stop) {
    run_ticks(stop, queue, tick_interval);
  });
  input_thread_ =
      std::jthread([queue = queue_, source = input_, tick_interval](const std::stop_token& stop) {
        run_input(stop, queue, *source, tick_interval);
      });
}

EventHandler::~EventHandler() { shutdown(); }

Event EventHandler::next() {
  auto event = queue_->next();
  if (!event) throw std::logic_error("EventHandler::next called after shutdown");
  return std::move(*event);
}

std::optional<Event> EventHandler::next_for(std::chrono::milliseconds timeout) {
  return queue_->next_for(timeout);
}

void EventHandler::shutdown() {
  queue_->close();
  tick_thread_.request_stop();
  input_thread_.request_stop();
  input_->interrupt();
  if (tick_thread_.joinable()) tick_thread_.join();
  if (input_thread_.joinable()) input_thread_.join();
}

}  // namespace verdrift::app
