/*
 * Lets a test read back what was logged: constructing a LogCapture attaches a sink and destroying
 * it detaches the sink.
 */
#pragma once

#include <spdlog/sinks/base_sink.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logging/log.hpp"

namespace verdrift::testing {

struct LogRecord {
  spdlog::level::level_enum level;
  std::string target;
  std::string message;
};

// Collects every record logged while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  // Not copyable, since a copy would share the sink and its destructor would remove it while the
  // first capture still lives.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogRecord> records() const;
  std::vector<LogRecord> at_level(spdlog::level::level_enum level) const;

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace verdrift::testing
