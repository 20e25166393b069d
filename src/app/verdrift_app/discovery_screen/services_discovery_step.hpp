#pragma once

#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"

namespace verdrift::app::discovery_screen::services_discovery_step {

// Step 3: the list of discovered services and the Back and Next buttons.
void draw_services_discovery_step(tui::Buffer& frame, const DiscoveryScreen& screen,
                                  const tui::Rect& area);

}  // namespace verdrift::app::discovery_screen::services_discovery_step
