/*
 * Checks the two text helpers of the update console: the line drawn during a download and the
 * reading of the user's answer.
 */
#include "self_update/update_console.hpp"

#include <gtest/gtest.h>

namespace verdrift::self_update {
namespace {

TEST(ProgressLine, ShowsBarPercentAndSizes) {
  constexpr std::size_t kMiB = 1024 * 1024;
  EXPECT_EQ(progress_line("a.tar.gz", 0, 4 * kMiB),
            "a.tar.gz [....................]   0%  0.0/4.0 MiB");
  // The bar has 20 cells: 1 of 4 MiB is a quarter, so five cells are filled.
  EXPECT_EQ(progress_line("a.tar.gz", kMiB, 4 * kMiB),
            "a.tar.gz [#####...............]  25%  1.0/4.0 MiB");
  EXPECT_EQ(progress_line("a.tar.gz", 4 * kMiB, 4 * kMiB),
            "a.tar.gz [####################] 100%  4.0/4.0 MiB");
  // A host that sends more than it announced never draws past the end of the bar.
  EXPECT_EQ(progress_line("a.tar.gz", 5 * kMiB, 4 * kMiB),
            "a.tar.gz [####################] 100%  5.0/4.0 MiB");
  // A total of 0 means the size is not known, so there is no bar or percentage, just the amount
  // received.
  EXPECT_EQ(progress_line("a.tar.gz", 3 * kMiB / 2, 0), "a.tar.gz 1.5 MiB");
}

TEST(IsYes, AcceptsOnlyYes) {
  // Case and surrounding blanks do not matter, including the \r of a Windows line end.
  for (const char* answer : {"y", "Y", "yes", "YES", " yes \r"})
    EXPECT_TRUE(is_yes(answer)) << answer;
  for (const char* answer : {"", "n", "no", "yess", "ye", "y y", "ja"})
    EXPECT_FALSE(is_yes(answer)) << answer;
}

}  // namespace
}  // namespace verdrift::self_update
