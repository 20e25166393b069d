#pragma once

#include <vector>

#include "app/verdrift_app/common/help_line.hpp"

namespace verdrift::app::discovery_screen {

// The entries of the wizard's help popup.
std::vector<common::HelpLine> discovery_help_lines();

}  // namespace verdrift::app::discovery_screen
