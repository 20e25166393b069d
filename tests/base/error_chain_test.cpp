/*
 * Pins the text ErrorChain renders: the context added last is the headline, the causes follow from
 * outermost to original message, and they are numbered from 0 only when there are several.
 */
#include "base/error_chain.hpp"

#include <gtest/gtest.h>

namespace verdrift::base {
namespace {

TEST(ErrorChain, RendersContextFirstThenCauses) {
  EXPECT_EQ(ErrorChain("The file is not valid YAML").render(), "The file is not valid YAML");
  EXPECT_EQ(ErrorChain("The file is not valid YAML").context("run failed").render(),
            "run failed\n\nCaused by:\n    The file is not valid YAML");
  ErrorChain three("disk full");
  three.context("cannot save").context("run failed");
  EXPECT_EQ(three.render(), "run failed\n\nCaused by:\n    0: cannot save\n    1: disk full");
}

}  // namespace
}  // namespace verdrift::base
