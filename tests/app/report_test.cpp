/*
 * Checks that the context added last heads the text and that causes are numbered only when there
 * are several.
 */
#include "app/report.hpp"

#include <gtest/gtest.h>

namespace verdrift::app {
namespace {

TEST(Report, RendersContextFirstThenCauses) {
  EXPECT_EQ(Report("The file is not valid YAML").render(), "The file is not valid YAML");
  EXPECT_EQ(Report("The file is not valid YAML").context("run failed").render(),
            "run failed\n\nCaused by:\n    The file is not valid YAML");
  Report three("disk full");
  // context changes the report in place, so the chain's result can be dropped.
  three.context("cannot save").context("run failed");
  EXPECT_EQ(three.render(), "run failed\n\nCaused by:\n    0: cannot save\n    1: disk full");
}

}  // namespace
}  // namespace verdrift::app
