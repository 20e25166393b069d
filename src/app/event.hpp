#pragma once

#include <variant>

#include "app/async_task_result.hpp"
#include "tui/key_event.hpp"

namespace verdrift::app {

namespace event {

// Time to draw a frame.
struct Tick {};

// A key press read from the terminal.
struct Key {
  tui::KeyEvent key;
};

}  // namespace event

// What the main loop reacts to, one at a time.
using Event = std::variant<event::Tick, event::Key, AsyncTaskResult>;

}  // namespace verdrift::app
