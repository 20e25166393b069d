#pragma once

#include <chrono>
#include <string>

#include <tl/expected.hpp>

namespace verdrift::platform {

// Where terminal input bytes come from. The terminal in production, a script in tests.
class InputSource {
 public:
  virtual ~InputSource() = default;

  // True when bytes can be read, false when `timeout` passed without input.
  // The error text says what failed.
  virtual tl::expected<bool, std::string> wait(std::chrono::milliseconds timeout) = 0;

  // Reads the bytes available now; may return none. The end of the input (the terminal
  // went away) is an error, since no key can follow.
  virtual tl::expected<std::string, std::string> read() = 0;
};

}  // namespace verdrift::platform
