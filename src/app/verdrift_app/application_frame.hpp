#pragma once

#include "app/verdrift_app/verdrift_app.hpp"
#include "app/verdrift_app/window_frame.hpp"
#include "tui/terminal.hpp"

namespace verdrift::app::ui {

// Below this the frame cannot hold the screens: one line says so instead.
inline constexpr tui::Size kMinimumSize{60, 16};

// The whole interface for one frame: light text on a black background, the window frame
// along the top and the header, the big title centred in the header (from kTitledSize on),
// then the screens below; on a terminal smaller than kMinimumSize, the one line
// "Terminal too small: W×H, needs at least 60×16".
void draw(tui::Frame& frame, const VerdriftApp& app);

}  // namespace verdrift::app::ui
