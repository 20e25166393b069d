#pragma once

#include <cstdio>

namespace verdrift::platform {

// Called first on every crash path; must be async-signal-safe.
using CrashRestore = void (*)() noexcept;

// Installs handlers for fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) and for
// SIGTERM, SIGHUP, SIGINT and SIGQUIT (raw mode turns the keys off, but `kill` still sends
// them). Each handler runs `restore`, writes the crash message ("Application
// panicked: ..." and the pointer to the log) with write(2), then raises the signal again
// with its default action, so the exit status still tells what happened.
void install_crash_signal_handlers(CrashRestore restore);

// The crash message for a description, as every crash path prints it: on standard error, and
// its first line in the crash log when one is set.
void write_crash_message(const char* description) noexcept;

// The file (the log) that crash messages are also written to, from then on; null for none.
// The file must stay open until the process ends.
void set_crash_log(std::FILE* file) noexcept;

// Lets the next SIGABRT take its default action, for a crash path that has already printed
// its message and aborts.
void reset_abort_handler() noexcept;

}  // namespace verdrift::platform
