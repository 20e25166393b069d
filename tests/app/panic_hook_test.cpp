#include "app/panic_hook.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>

namespace verdrift::app {
namespace {

constexpr const char* kTail = "\nPlease check verdrift.log for details";

TEST(PanicHook, DescribesTheException) {
  EXPECT_EQ(panic_description(std::make_exception_ptr(std::runtime_error("boom"))),
            "uncaught exception: boom");
  EXPECT_EQ(panic_description(std::make_exception_ptr(42)), "uncaught exception of unknown type");
  EXPECT_EQ(panic_description(nullptr), "std::terminate called without an exception");
}

TEST(PanicHookDeathTest, UncaughtExceptionInAThreadPrintsTheCrashMessage) {
  EXPECT_DEATH(
      {
        setup_panic_hook();
        std::thread([] { throw std::runtime_error("worker broke"); }).join();
      },
      std::string("Application panicked: uncaught exception: worker broke") + kTail);
}

TEST(PanicHookDeathTest, TerminatePrintsTheMessageOnce) {
  EXPECT_DEATH(
      {
        setup_panic_hook();
        std::terminate();
      },
      std::string("^Application panicked: std::terminate called without an exception") + kTail +
          "\n$");
}

TEST(PanicHookDeathTest, SignalsPrintTheMessageAndKeepTheirDefaultOutcome) {
  for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    EXPECT_EXIT(
        {
          setup_panic_hook();
          std::raise(signal);
        },
        ::testing::KilledBySignal(signal),
        std::string("^Application panicked: received signal SIG[A-Z]+ \\([a-z ]+\\)") + kTail +
            "\n$")
        << signal;
  }
}

}  // namespace
}  // namespace verdrift::app
