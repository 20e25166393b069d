/*
 * Makes the process crash by an exception, by std::terminate and by signals, then checks the text
 * on stderr, the way the process ended and what reached the log file. Each crash runs in a gtest
 * death test, thus in a child process, so the hook is installed there and the test process keeps
 * its own handlers. Only the description of an exception is checked without a crash. The stderr
 * texts are matched as regular expressions, the log text byte for byte.
 */
#include "app/panic_hook.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "logging/log.hpp"
#include "platform/fatal.hpp"
#include "support/temp_dir.hpp"

namespace verdrift::app {
namespace {

// Starts with the line feed that ends the crash message, so the tests append it directly.
constexpr const char* kTail = "\nPlease check verdrift.log for details";

TEST(PanicHook, DescribesTheException) {
  EXPECT_EQ(panic_description(std::make_exception_ptr(std::runtime_error("boom"))),
            "uncaught exception: boom");
  EXPECT_EQ(panic_description(std::make_exception_ptr(42)), "uncaught exception of unknown type");
  EXPECT_EQ(panic_description(nullptr), "std::terminate called without an exception");
}

TEST(PanicHookDeathTest, UncaughtExceptionInAThreadPrintsTheCrashMessage) {
  // An exception that leaves a thread's function makes the runtime call std::terminate, so join
  // never returns here.
  EXPECT_DEATH(
      {
        setup_panic_hook();
        std::thread([] { throw std::runtime_error("worker broke"); }).join();
      },
      std::string("Application panicked: uncaught exception: worker broke") + kTail);
}

TEST(PanicHookDeathTest, TerminatePrintsTheMessageOnce) {
  // The anchors tie the pattern to the whole of stderr: a second message, say for the SIGABRT that
  // usually follows std::terminate, would not match.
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
    // KilledBySignal accepts only a death by this very signal; printing the message and then
    // exiting with a code would fail.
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

// The message points the user to the log, so the log must hold it, whichever way the program
// went down.
TEST(PanicHookDeathTest, TheLogFileHoldsTheCrashMessage) {
  struct Case {
    const char* name;
    void (*crash)();
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"uncaught exception",
       [] { std::thread([] { throw std::runtime_error("out of room"); }).join(); },
       "Application panicked: uncaught exception: out of room\n"},
      {"signal", [] { std::raise(SIGSEGV); },
       "Application panicked: received signal SIGSEGV (invalid memory access)\n"},
      {"fatal stop", [] { VERDRIFT_FATAL("cannot go on"); },
       "Application panicked: cannot go on, "},
  };
  for (const auto& c : cases) {
    const testing::TempDir dir;
    const auto log = dir.path() / "verdrift.log";
    // Exit code 0 does not count as a death, so a sink that cannot be installed fails the test.
    EXPECT_DEATH(
        {
          if (!logging::install_file_sink(log, nullptr)) std::_Exit(0);
          VERDRIFT_LOG_INFO("verdrift", "Verdrift started!");
          setup_panic_hook();
          c.crash();
        },
        "Application panicked")
        << c.name;
    const std::string text = testing::read_text(log);
    const auto at = text.find("Application panicked");
    // Must stop here when nothing is found, since substr throws on npos.
    ASSERT_NE(at, std::string::npos) << c.name << ": " << text;
    // Compares only as many bytes as the case lists; what follows "cannot go on, " is left open.
    EXPECT_EQ(text.substr(at, c.logged.size()), c.logged) << c.name;
    EXPECT_NE(text.find("Verdrift started!"), std::string::npos) << c.name;
    EXPECT_EQ(text.find("Please check"), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace verdrift::app
