#pragma once

#include <spdlog/spdlog.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

// Every module logs through a logger named after its target (module path, such as
// "client::gitlab"); all of them share one process-wide sink. Before the file sink is
// installed, records go nowhere.
#define VERDRIFT_LOG_INFO(target, ...) \
  SPDLOG_LOGGER_INFO(::verdrift::logging::logger(target), __VA_ARGS__)
#define VERDRIFT_LOG_WARN(target, ...) \
  SPDLOG_LOGGER_WARN(::verdrift::logging::logger(target), __VA_ARGS__)
#define VERDRIFT_LOG_ERROR(target, ...) \
  SPDLOG_LOGGER_ERROR(::verdrift::logging::logger(target), __VA_ARGS__)

namespace verdrift::logging {

// Returns the logger of one target. Cheap after the first call for a target.
std::shared_ptr<spdlog::logger> logger(std::string_view target);

// Creates (truncating) the log file, readable by the user alone, and routes every logger to
// it. Fails when the file cannot be created, when the path is a symbolic link, or when a file
// sink is already installed.
enum class InstallError { CannotCreateFile, AlreadyInstalled };
tl::expected<void, InstallError> install_file_sink(const std::filesystem::path& path,
                                                   std::string* cause);

// Writes every pending record to disk; used before the process ends abruptly.
void flush();

// Extra sinks, for tests that assert on log records.
void add_sink(const spdlog::sink_ptr& sink);
void remove_sink(const spdlog::sink_ptr& sink);

// "message error=\"...\"": the structured `error` field, an excerpt (the error may quote what a
// host sent) with quotes and backslashes escaped, so a record stays one readable line.
std::string with_error(std::string_view message, std::string_view error);

}  // namespace verdrift::logging
