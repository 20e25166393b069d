#ifndef _WIN32

#include <cstdlib>

#include "platform/environment.hpp"
#include "unicode/utf8.hpp"

namespace verdrift::platform {

tl::expected<std::string, EnvVarError> read_env_var(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return tl::unexpected(EnvVarError::NotPresent);
  std::string text(value);
  if (!unicode::is_valid_utf8(text)) return tl::unexpected(EnvVarError::NotUnicode);
  return text;
}

}  // namespace verdrift::platform

#endif
