#pragma once

#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"

namespace verdrift::app::discovery_screen::save_discovery_step {

// The last step: the two version URL templates, the output format and the Save button.
void draw_save_discovery_step(tui::Buffer& frame, const DiscoveryScreen& screen,
                              const tui::Rect& area);

}  // namespace verdrift::app::discovery_screen::save_discovery_step
