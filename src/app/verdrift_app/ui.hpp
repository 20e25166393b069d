#pragma once

#include "app/verdrift_app/verdrift_app.hpp"
#include "tui/terminal.hpp"

namespace verdrift::app::ui {

// The whole interface for one frame: black background, the window frame along the top and
// the header, the big title centred in the header, then the screens below.
void draw(tui::Frame& frame, const VerdriftApp& app);

}  // namespace verdrift::app::ui
