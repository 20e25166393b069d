/*
 * Installs the process-wide handlers for abnormal exits, all of which restore the terminal through
 * tui::emergency_restore. For std::terminate, the handler then describes the current exception,
 * writes the message and aborts.
 */
#include "app/panic_hook.hpp"

#include <cstdlib>

#include "platform/crash_signals.hpp"
#include "platform/fatal.hpp"
#include "tui/terminal_posix.hpp"

namespace verdrift::app {

namespace {

[[noreturn]] void on_terminate() noexcept {
  // Must come before the message, which would otherwise be written to a terminal still in the
  // program's own mode.
  tui::emergency_restore();
  const std::string description = panic_description(std::current_exception());
  platform::write_crash_message(description.c_str());
  // The message is out: let the abort below end the process without a second one.
  platform::reset_abort_handler();
  std::abort();
}

}  // namespace

std::string panic_description(const std::exception_ptr& exception) {
  if (!exception) return "std::terminate called without an exception";
  try {
    // An exception_ptr cannot be inspected directly; rethrowing lets the catch clauses sort it by
    // type.
    std::rethrow_exception(exception);
  } catch (const std::exception& ex) {
    return std::string("uncaught exception: ") + ex.what();
  } catch (...) {
    return "uncaught exception of unknown type";
  }
}

void setup_panic_hook() {
  std::set_terminate(on_terminate);
  platform::install_crash_signal_handlers(&tui::emergency_restore);
  platform::set_before_exit_hook([] { tui::emergency_restore(); });
}

}  // namespace verdrift::app
