#pragma once

#include "app/verdrift_app/main_screen/main_screen.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"

namespace verdrift::app::main_screen::ui {

// Draws the main window (or the wizard while it is active) into `area`; popups cover the
// whole frame. Reads the screen, changes nothing.
void draw(tui::Buffer& frame, const MainScreen& screen, const tui::Rect& area);

}  // namespace verdrift::app::main_screen::ui
