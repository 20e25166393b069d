#pragma once

#include <ostream>
#include <string_view>

namespace verdrift::client::service_config {

// The underlying failure is logged where it happens; the error itself carries no data.
enum class ServiceConfigClientError { ReadingError, ParsingError, SerializingError, WritingError };

std::string_view to_string(ServiceConfigClientError error);
std::string_view debug_name(ServiceConfigClientError error);
std::ostream& operator<<(std::ostream& out, ServiceConfigClientError error);

}  // namespace verdrift::client::service_config
