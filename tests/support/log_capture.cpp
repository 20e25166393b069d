/*
 * Implements the log capture with an spdlog sink that copies each message into a list.
 */
#include "support/log_capture.hpp"

namespace verdrift::testing {

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<LogRecord> snapshot() {
    // The base class holds this same mutex while it calls sink_it_, so a snapshot never sees a
    // half-added record.
    std::scoped_lock lock(mutex_);
    return records_;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // The message only views its texts, so they are copied into strings that outlive the log call.
    records_.push_back(LogRecord{msg.level,
                                 std::string(msg.logger_name.data(), msg.logger_name.size()),
                                 std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}

 private:
  std::vector<LogRecord> records_;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) { logging::add_sink(sink_); }

LogCapture::~LogCapture() { logging::remove_sink(sink_); }

std::vector<LogRecord> LogCapture::records() const { return sink_->snapshot(); }

std::vector<LogRecord> LogCapture::at_level(spdlog::level::level_enum level) const {
  std::vector<LogRecord> out;
  // Filters a fresh snapshot, keeping the order of logging.
  for (auto& record : sink_->snapshot()) {
    if (record.level == level) out.push_back(record);
  }
  return out;
}

}  // namespace verdrift::testing
