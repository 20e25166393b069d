#include "logging/log.hpp"

#include <mutex>
#include <unordered_map>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/dist_sink.h>

namespace verdrift::logging {

namespace {

// Time, level, target, source file and line, then the message.
constexpr const char* kPattern = "%Y-%m-%dT%H:%M:%S.%fZ %l %n %s:%# %v";

struct Registry {
  std::mutex mutex;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> sink =
      std::make_shared<spdlog::sinks::dist_sink_mt>();
  std::unordered_map<std::string, std::shared_ptr<spdlog::logger>> loggers;
  bool file_installed = false;
};

Registry& registry() {
  static Registry* instance = new Registry();  // never destroyed: loggers outlive statics
  return *instance;
}

}  // namespace

std::shared_ptr<spdlog::logger> logger(std::string_view target) {
  auto& reg = registry();
  std::scoped_lock lock(reg.mutex);
  auto [it, inserted] = reg.loggers.try_emplace(std::string(target));
  if (inserted) {
    it->second = std::make_shared<spdlog::logger>(std::string(target), reg.sink);
    it->second->set_level(spdlog::level::info);
    it->second->flush_on(spdlog::level::info);
  }
  return it->second;
}

tl::expected<void, InstallError> install_file_sink(const std::filesystem::path& path,
                                                   std::string* cause) {
  auto& reg = registry();
  std::scoped_lock lock(reg.mutex);
  if (reg.file_installed) {
    if (cause != nullptr) *cause = "a log file is already installed";
    return tl::unexpected(InstallError::AlreadyInstalled);
  }
  try {
    auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), true);
    file->set_formatter(
        std::make_unique<spdlog::pattern_formatter>(kPattern, spdlog::pattern_time_type::utc));
    reg.sink->add_sink(file);
  } catch (const spdlog::spdlog_ex& ex) {
    if (cause != nullptr) *cause = ex.what();
    return tl::unexpected(InstallError::CannotCreateFile);
  }
  reg.file_installed = true;
  return {};
}

void flush() { registry().sink->flush(); }

void add_sink(const spdlog::sink_ptr& sink) { registry().sink->add_sink(sink); }

void remove_sink(const spdlog::sink_ptr& sink) { registry().sink->remove_sink(sink); }

std::string with_error(std::string_view message, std::string_view error) {
  std::string out(message);
  out += " error=\"";
  for (char c : error) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace verdrift::logging
