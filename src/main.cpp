#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <tl/expected.hpp>

#include "app/panic_hook.hpp"
#include "app/report.hpp"
#include "app/starter.hpp"
#include "logging/log.hpp"
#include "runtime/task_pool.hpp"
#include "utils/self_update/self_update.hpp"

namespace {

constexpr const char* kTarget = "verdrift";

tl::expected<void, verdrift::app::Report> run_tui_app(
    std::shared_ptr<verdrift::runtime::TaskPool> task_pool) {
  auto result = verdrift::app::run_verdrift(task_pool);
  // The requests still in flight were cancelled on the way out; the tasks waiting on them
  // end at once, and their last words reach the log before the closing line.
  task_pool.reset();
  if (!result) return tl::unexpected(std::move(result.error()).context("run failed"));
  VERDRIFT_LOG_INFO(kTarget, "Verdrift closed successfully");
  return {};
}

void print_error(const char* message, const std::string& cause) {
  std::fprintf(stderr, "%s: %s\n", message, cause.c_str());
}

}  // namespace

int main() {
  namespace logging = verdrift::logging;
  std::string cause;
  if (auto installed = logging::install_file_sink("verdrift.log", &cause); !installed) {
    const bool already = installed.error() == logging::InstallError::AlreadyInstalled;
    print_error(already ? "Unable to install global subscriber" : "cannot create log file", cause);
    return 1;
  }

  // Before the terminal is taken over, so its question and progress bar use the console.
  if (auto updated = verdrift::utils::self_update::run_self_update(); !updated) {
    VERDRIFT_LOG_WARN(kTarget, "Self update failed: {}", updated.error().message);
  }

  verdrift::app::setup_panic_hook();
  VERDRIFT_LOG_INFO(kTarget, "Verdrift started!");

  std::shared_ptr<verdrift::runtime::TaskPool> task_pool;
  try {
    task_pool = std::make_shared<verdrift::runtime::TaskPool>(
        verdrift::runtime::TaskPool::default_thread_count());
  } catch (const std::system_error& ex) {
    print_error("Failed building the Runtime", ex.what());
    return 1;
  }

  auto result = run_tui_app(std::move(task_pool));
  logging::flush();
  if (!result) {
    std::fprintf(stderr, "Error: %s\n", result.error().render().c_str());
    return 1;
  }
  return 0;
}
