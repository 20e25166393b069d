/*
 * Runs the fatal stop in child processes and checks its order: the before-exit hook first, then
 * the panic message on stderr, then the exit status.
 */
#include "platform/fatal.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace verdrift::platform {
namespace {

TEST(FatalDeathTest, RunsTheBeforeExitHookThenPrintsThePanicMessage) {
  EXPECT_EXIT(
      {
        set_before_exit_hook([] { std::fputs("terminal restored\n", stderr); });
        VERDRIFT_FATAL("something broke");
      },
      ::testing::ExitedWithCode(kFatalExitStatus),
      "terminal restored\nApplication panicked: something broke, .*fatal_test.cpp:[0-9]+\n"
      "Please check verdrift.log for details\n");
}

TEST(FatalDeathTest, AHookThatStopsFatallyDoesNotLoop) {
  // The hook runs into a second fatal stop, which must end the process instead of calling the hook
  // again.
  EXPECT_EXIT(
      {
        set_before_exit_hook([] { VERDRIFT_FATAL("restore failed"); });
        VERDRIFT_FATAL("first");
      },
      ::testing::ExitedWithCode(kFatalExitStatus), "Application panicked: restore failed");
}

}  // namespace
}  // namespace verdrift::platform
