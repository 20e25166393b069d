#pragma once

#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"

namespace verdrift::app::discovery_screen::config_step {

// Step 1: the host dropdown, the base URL field and the Start button.
void draw_config_step(tui::Buffer& frame, const DiscoveryScreen& screen, const tui::Rect& area);

}  // namespace verdrift::app::discovery_screen::config_step
