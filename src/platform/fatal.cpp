#include "platform/fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/crash_signals.hpp"

namespace verdrift::platform {

namespace {

std::mutex& hook_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void()>& hook() {
  static std::function<void()> instance;
  return instance;
}

}  // namespace

void set_before_exit_hook(std::function<void()> new_hook) {
  std::scoped_lock lock(hook_mutex());
  hook() = std::move(new_hook);
}

void fatal(std::string_view message, base::SourceLocation location) {
  // Held until the process ends, so concurrent fatal stops do not interleave.
  static std::mutex stopping;
  static thread_local bool inside = false;
  if (!inside) {
    inside = true;
    stopping.lock();
    std::function<void()> before_exit;
    {
      std::scoped_lock lock(hook_mutex());
      before_exit = hook();
    }
    // A hook that itself stops fatally lands in the branch below and skips the hook.
    if (before_exit) before_exit();
  }
  std::string description(message);
  description += ", ";
  description += location.file;
  description += ':';
  description += std::to_string(location.line);
  // Every open stream, the log file among them, before the message goes after what they hold.
  std::fflush(nullptr);
  write_crash_message(description.c_str());
  // Other threads may still be running: skip static destructors.
  std::_Exit(kFatalExitStatus);
}

}  // namespace verdrift::platform
