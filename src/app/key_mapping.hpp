#pragma once

#include <optional>

#include "app/action.hpp"
#include "tui/key_event.hpp"

namespace verdrift::app {

// The meaning of a key press, or nothing for keys the program ignores. Only Control is ever
// looked at among the modifiers; Alt and Shift never change the action.
std::optional<Action> map_key(const tui::KeyEvent& key);

}  // namespace verdrift::app
