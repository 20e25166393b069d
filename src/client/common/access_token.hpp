#pragma once

#include <optional>
#include <string>

namespace verdrift::client {

// The value of an access-token variable; absent when the variable is unset or its value is
// not valid UTF-8.
std::optional<std::string> read_access_token(const std::string& variable);

}  // namespace verdrift::client
