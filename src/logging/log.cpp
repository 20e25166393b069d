/*
 * Hands out named loggers that all write to one shared distributing sink, so a sink added later
 * also reaches loggers made earlier. The registry's mutex guards the logger map and the file flag;
 * flushing, adding and removing sinks rely on the distributing sink's own lock.
 */
#include "logging/log.hpp"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>

#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "logging/excerpt.hpp"
#include "platform/crash_signals.hpp"
#include "platform/files.hpp"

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

// Writes to a file opened by the platform layer, which decides how it may be opened.
class FileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit FileSink(platform::FileHandle file) : file_(std::move(file)) {}

 protected:
  // The base class calls this and flush_() with its mutex held, so neither locks again.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    std::fwrite(formatted.data(), 1, formatted.size(), file_.get());
  }
  void flush_() override { std::fflush(file_.get()); }

 private:
  platform::FileHandle file_;
};

Registry& registry() {
  static auto* instance = new Registry();  // never destroyed: loggers outlive statics
  return *instance;
}

}  // namespace

std::shared_ptr<spdlog::logger> logger(std::string_view target) {
  auto& reg = registry();
  std::scoped_lock lock(reg.mutex);
  // A new entry starts as a null pointer and is filled in under the same lock, so no other caller
  // sees it empty.
  auto [it, inserted] = reg.loggers.try_emplace(std::string(target));
  if (inserted) {
    it->second = std::make_shared<spdlog::logger>(std::string(target), reg.sink);
    it->second->set_level(spdlog::level::info);
    // Each record of info or above is flushed at once, so the last ones before a crash are not
    // left in a buffer.
    it->second->flush_on(spdlog::level::info);
  }
  return it->second;
}

tl::expected<void, InstallError> install_file_sink(const std::filesystem::path& path,
                                                   std::string* cause) {
  auto& reg = registry();
  std::scoped_lock lock(reg.mutex);
  // The flag is set only at the end, so a failed creation can be tried again.
  if (reg.file_installed) {
    if (cause != nullptr) *cause = "a log file is already installed";
    return tl::unexpected(InstallError::AlreadyInstalled);
  }
  auto file = platform::create_private_file(path);
  if (!file) {
    if (cause != nullptr) *cause = file.error();
    return tl::unexpected(InstallError::CannotCreateFile);
  }
  // A crash is reported in the log it points the user to.
  platform::set_crash_log(file->get());
  // The handle is moved only after the crash log has taken its file pointer from it.
  auto sink = std::make_shared<FileSink>(std::move(*file));
  // Set before the sink is added, as records may arrive from then on. UTC is needed because the
  // pattern ends its time with a literal Z.
  sink->set_formatter(
      std::make_unique<spdlog::pattern_formatter>(kPattern, spdlog::pattern_time_type::utc));
  reg.sink->add_sink(sink);
  reg.file_installed = true;
  return {};
}

void flush() { registry().sink->flush(); }

void add_sink(const spdlog::sink_ptr& sink) { registry().sink->add_sink(sink); }

void remove_sink(const spdlog::sink_ptr& sink) { registry().sink->remove_sink(sink); }

std::string with_error(std::string_view message, std::string_view error) {
  std::string out(message);
  out += " error=\"";
  // Escaping follows the cut, so an escape pair is never split. The cause a"b comes out as
  // error="a\"b", which keeps it one quoted field.
  for (char c : excerpt(error)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace verdrift::logging
