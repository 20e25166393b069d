#pragma once

#include <chrono>
#include <string>
#include <tl/expected.hpp>

namespace verdrift::platform {

// Where terminal input bytes come from. The terminal in production, a script in tests.
class InputSource {
 public:
  virtual ~InputSource() = default;

  // A wait with this timeout lasts until input arrives or interrupt() is called.
  static constexpr std::chrono::milliseconds kNoTimeout = std::chrono::milliseconds::max();

  // What ended a wait.
  enum class Wake {
    Quiet,   // `timeout` passed without input, or the wait was interrupted
    Input,   // bytes can be read
    Resize,  // the terminal changed size
  };

  // Waits for input or a resize. The error text says what failed.
  virtual tl::expected<Wake, std::string> wait(std::chrono::milliseconds timeout) = 0;

  // Ends the wait in progress, and every later one, at once. Safe from any thread.
  virtual void interrupt() = 0;

  // Reads the bytes available now; may return none. The end of the input (the terminal
  // went away) is an error, since no key can follow.
  virtual tl::expected<std::string, std::string> read() = 0;
};

}  // namespace verdrift::platform
