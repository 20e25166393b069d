#pragma once

#include <ostream>
#include <string_view>

namespace verdrift::config {

// The underlying failure is logged where it happens; the error itself carries no data.
enum class ServicesFileError { ReadingError, ParsingError, SerializingError, WritingError };

std::string_view to_string(ServicesFileError error);
std::string_view debug_name(ServicesFileError error);
std::ostream& operator<<(std::ostream& out, ServicesFileError error);

}  // namespace verdrift::config
