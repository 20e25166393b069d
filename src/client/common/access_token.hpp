#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace verdrift::client {

// The value of an access-token variable; absent when the variable is unset or its value is
// not valid UTF-8.
std::optional<std::string> read_access_token(const char* variable);

bool is_valid_utf8(std::string_view text);

}  // namespace verdrift::client
