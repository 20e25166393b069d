#pragma once

#include <memory>

#include "platform/input_source.hpp"

namespace verdrift::platform {

// The process's standard input, which is the terminal while the interface runs.
std::unique_ptr<InputSource> make_terminal_input();

}  // namespace verdrift::platform
