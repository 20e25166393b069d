#pragma once

#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"

namespace verdrift::app::discovery_screen::ui {

// Draws the wizard into `area` of the frame; its popups cover the whole frame.
void draw(tui::Buffer& frame, const DiscoveryScreen& screen, const tui::Rect& area);

}  // namespace verdrift::app::discovery_screen::ui
