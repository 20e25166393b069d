#pragma once

namespace verdrift::platform {

enum class StandardStream { Input, Error };

// True when the stream is connected to a terminal (not a file, pipe or /dev/null).
bool is_terminal(StandardStream stream);

}  // namespace verdrift::platform
