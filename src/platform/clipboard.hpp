#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace verdrift::platform {

// The system clipboard, as the screens use it. Calls run on the user-interface thread and
// return within a couple of seconds whatever the clipboard tool does.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Puts `text` on the clipboard; the error is a description for the log.
  virtual tl::expected<void, std::string> set_text(std::string_view text) = 0;
  // The clipboard's text, or nothing when it cannot be read.
  virtual std::optional<std::string> get_text() = 0;
};

}  // namespace verdrift::platform
