#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace verdrift::config {

// The underlying failure is logged where it happens; the error itself carries no data.
enum class ServicesFileError { ReadingError, ParsingError, SerializingError, WritingError };

// A failure with what the system or the reader said: the path, and for a file that does not
// parse the line and column and the reason. For standard error and the popup's second line.
struct ServicesFileFailure {
  ServicesFileError error;
  std::string detail;
};

std::string_view to_string(ServicesFileError error);
std::string_view debug_name(ServicesFileError error);
std::ostream& operator<<(std::ostream& out, ServicesFileError error);

}  // namespace verdrift::config
