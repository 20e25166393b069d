#pragma once

#include <functional>
#include <variant>

#include "tui/key_event.hpp"

namespace verdrift::app {

namespace event {

// Time to draw a frame.
struct Tick {};

// The terminal changed size.
struct Resize {};

// A key press read from the terminal.
struct Key {
  tui::KeyEvent key;
};

// A background result on its way to the screen that asked for it: run on the main loop's
// thread, it hands the result over (or drops it when that screen is gone).
struct Delivery {
  std::function<void()> deliver;
};

}  // namespace event

// What the main loop reacts to, one at a time.
using Event = std::variant<event::Tick, event::Key, event::Resize, event::Delivery>;

}  // namespace verdrift::app
