#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

#include "platform/crash_signals.hpp"

namespace verdrift::platform {

namespace {

std::atomic<CrashRestore> g_restore{nullptr};
std::atomic<bool> g_crashing{false};
std::atomic<int> g_log_descriptor{-1};

struct SignalName {
  int signal;
  const char* description;
};

constexpr std::array kHandled{
    SignalName{SIGSEGV, "received signal SIGSEGV (invalid memory access)"},
    SignalName{SIGABRT, "received signal SIGABRT (aborted)"},
    SignalName{SIGBUS, "received signal SIGBUS (bus error)"},
    SignalName{SIGFPE, "received signal SIGFPE (arithmetic error)"},
    SignalName{SIGILL, "received signal SIGILL (illegal instruction)"},
    SignalName{SIGTERM, "received signal SIGTERM (terminated)"},
    SignalName{SIGHUP, "received signal SIGHUP (terminal hung up)"},
    SignalName{SIGINT, "received signal SIGINT (interrupted)"},
    SignalName{SIGQUIT, "received signal SIGQUIT (quit)"},
};

void write_all(int descriptor, const char* text) noexcept {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(descriptor, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

void on_signal(int signal) {
  // Only the first crash restores and reports; a second one (another thread, or a fault
  // inside this handler) goes straight to the default action.
  if (!g_crashing.exchange(true)) {
    if (CrashRestore restore = g_restore.load()) restore();
    const char* description = "received a fatal signal";
    for (const auto& entry : kHandled) {
      if (entry.signal == signal) description = entry.description;
    }
    write_crash_message(description);
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
}

// Room to run the handler when the crash is a stack overflow.
void install_alternate_stack() {
  static std::array<char, std::size_t{64} * 1024> stack_memory;
  stack_t stack{};
  stack.ss_sp = stack_memory.data();
  stack.ss_size = stack_memory.size();
  sigaltstack(&stack, nullptr);
}

}  // namespace

void write_crash_message(const char* description) noexcept {
  write_all(STDERR_FILENO, "Application panicked: ");
  write_all(STDERR_FILENO, description);
  write_all(STDERR_FILENO, "\nPlease check verdrift.log for details\n");
  // Straight to the descriptor: the stream's lock and buffer are not safe in a handler, and
  // the logger flushes every record, so nothing of it waits in the buffer.
  const int log = g_log_descriptor.load();
  if (log < 0) return;
  write_all(log, "Application panicked: ");
  write_all(log, description);
  write_all(log, "\n");
}

void set_crash_log(std::FILE* file) noexcept {
  g_log_descriptor.store(file == nullptr ? -1 : ::fileno(file));
}

void install_crash_signal_handlers(CrashRestore restore) {
  g_restore.store(restore);
  install_alternate_stack();
  for (const auto& entry : kHandled) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(entry.signal, &action, nullptr);
  }
}

void reset_abort_handler() noexcept {
  g_crashing.store(true);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGABRT, &action, nullptr);
}

}  // namespace verdrift::platform
