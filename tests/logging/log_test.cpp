#include "logging/log.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"

namespace verdrift::logging {
namespace {

TEST(Logging, RecordsCarryTargetAndLevelAndDropDebug) {
  testing::LogCapture capture;
  VERDRIFT_LOG_ERROR("client::gitlab", "{}", with_error("Failure", "boom"));
  SPDLOG_LOGGER_DEBUG(logger("client::gitlab"), "dropped");
  const auto records = capture.records();
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].level, spdlog::level::err);
  EXPECT_EQ(records[0].target, "client::gitlab");
  EXPECT_EQ(records[0].message, "Failure error=\"boom\"");
}

TEST(Logging, ErrorFieldStaysOnOneLine) {
  EXPECT_EQ(with_error("m", "a\"b\\c\nd"), "m error=\"a\\\"b\\\\c\\nd\"");
}

}  // namespace
}  // namespace verdrift::logging
