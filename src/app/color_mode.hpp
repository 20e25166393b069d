#pragma once

#include "tui/ansi_writer.hpp"

namespace verdrift::app {

// How the terminal shows colours, after NO_COLOR, TERM and COLORTERM, read once at start.
tui::ColorMode color_mode_from_environment();

}  // namespace verdrift::app
