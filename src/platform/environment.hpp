#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace verdrift::platform {

enum class EnvVarError { NotPresent, NotUnicode };

std::string_view to_string(EnvVarError error);
std::string_view debug_name(EnvVarError error);

// The value of one variable of the process environment, as UTF-8 text.
tl::expected<std::string, EnvVarError> read_env_var(const std::string& name);

}  // namespace verdrift::platform
