#pragma once

#include <functional>
#include <string_view>

#include "base/source_location.hpp"

namespace verdrift::platform {

// Registers what must happen before a fatal stop prints its message, such as giving the
// terminal back. Replaces any earlier hook; an empty function removes it.
void set_before_exit_hook(std::function<void()> hook);

// Stops the program for a condition it cannot handle: runs the before-exit hook once,
// writes the panic message (write_crash_message) and ends the process with kFatalExitStatus.
// Safe from any thread; a second caller waits for the first to finish the process. Called
// through VERDRIFT_FATAL, which passes the caller's place for the message.
[[noreturn]] void fatal(std::string_view message, base::SourceLocation location);

inline constexpr int kFatalExitStatus = 1;

}  // namespace verdrift::platform

#define VERDRIFT_FATAL(message) ::verdrift::platform::fatal((message), VERDRIFT_HERE)
