/*
 * Asks the platform layer for the variable; a failed read becomes nullopt, with no cause passed
 * on.
 */
#include "client/common/access_token.hpp"

#include <utility>

#include "platform/environment.hpp"

namespace verdrift::client {

std::optional<std::string> read_access_token(const std::string& variable) {
  auto value = platform::read_env_var(variable);
  if (!value) return std::nullopt;
  return std::move(*value);
}

}  // namespace verdrift::client
