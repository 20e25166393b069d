#pragma once

#include <exception>
#include <string>

namespace verdrift::app {

// Makes every abnormal way out (an uncaught exception, std::terminate, a fatal signal,
// SIGTERM, SIGHUP, SIGINT, SIGQUIT, a fatal stop) give the terminal back first and then print
// "Application panicked: <description>" and "Please check verdrift.log for details" on
// standard error, and the first of the two lines in the log file (see platform::set_crash_log).
void setup_panic_hook();

// "uncaught exception: <what>", or a plain note when there is no exception.
std::string panic_description(const std::exception_ptr& exception);

}  // namespace verdrift::app
