#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <tl/expected.hpp>
#include <variant>
#include <vector>

#include "app/panic_hook.hpp"
#include "app/starter.hpp"
#include "base/error_chain.hpp"
#include "base/overloaded.hpp"
#include "cli/command_line.hpp"
#include "cli/report_command.hpp"
#include "cli/usage.hpp"
#include "logging/excerpt.hpp"
#include "logging/log.hpp"
#include "runtime/task_pool.hpp"
#include "self_update/self_update.hpp"
#include "wiring/app_wiring.hpp"
#include "wiring/services.hpp"

namespace {

constexpr const char* kTarget = "verdrift";

tl::expected<void, verdrift::base::ErrorChain> run_tui_app(
    std::shared_ptr<verdrift::runtime::TaskPool> task_pool) {
  // The clipboard needs the terminal: the interface fills it in once it has taken it over.
  auto result =
      verdrift::app::run_verdrift(verdrift::wiring::build_app_dependencies(task_pool, nullptr));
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

bool install_log() {
  namespace logging = verdrift::logging;
  std::string cause;
  if (auto installed = logging::install_file_sink("verdrift.log", &cause); !installed) {
    const bool already = installed.error() == logging::InstallError::AlreadyInstalled;
    print_error(already ? "Unable to install global subscriber" : "cannot create log file", cause);
    return false;
  }
  return true;
}

int run_report(const verdrift::cli::RunReport& request) {
  if (!install_log()) return 1;
  verdrift::app::setup_panic_hook();
  VERDRIFT_LOG_INFO(kTarget, "Verdrift report started");
  // The report needs the comparisons only: no task pool, no clipboard.
  const int status = verdrift::cli::run_report(
      request, [] { return verdrift::wiring::build_services().commit_diff; }, std::cout, std::cerr);
  VERDRIFT_LOG_INFO(kTarget, "Verdrift report finished with exit status {}", status);
  verdrift::logging::flush();
  return status;
}

int run_interface() {
  if (!install_log()) return 1;

  // Before the terminal is taken over, so its question and progress bar use the console.
  if (auto updated = verdrift::self_update::run_self_update(); !updated) {
    VERDRIFT_LOG_WARN(kTarget, "Self update failed: {}",
                      verdrift::logging::excerpt(updated.error().message));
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
  verdrift::logging::flush();
  if (!result) {
    std::fprintf(stderr, "Error: %s\n", result.error().render().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

// An exception that escapes reaches the panic hook, which restores the terminal and reports it.
int main(int argc, char** argv) {
  namespace cli = verdrift::cli;
  const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
  auto command = cli::parse_command_line(arguments);
  if (!command) {
    std::cerr << cli::usage_error_text(command.error().message);
    return cli::kUsageError;
  }
  return std::visit(verdrift::base::Overloaded{
                        [](cli::RunInterface) { return run_interface(); },
                        [](cli::ShowHelp) {
                          std::cout << cli::help_text();
                          return 0;
                        },
                        [](cli::ShowVersion) {
                          std::cout << cli::version_text();
                          return 0;
                        },
                        [](const cli::RunReport& request) { return run_report(request); },
                    },
                    *command);
}
