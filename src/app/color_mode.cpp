#include "app/color_mode.hpp"

#include <optional>
#include <string>

#include "platform/environment.hpp"

namespace verdrift::app {

namespace {

// A value that is not UTF-8 still counts as set (NO_COLOR=<anything> turns colour off).
std::optional<std::string> variable(const std::string& name) {
  auto value = platform::read_env_var(name);
  if (value) return std::move(*value);
  if (value.error() == platform::EnvVarError::NotUnicode) return std::string("?");
  return std::nullopt;
}

}  // namespace

tui::ColorMode color_mode_from_environment() {
  const std::optional<std::string> no_color = variable("NO_COLOR");
  const std::optional<std::string> term = variable("TERM");
  const std::optional<std::string> colorterm = variable("COLORTERM");
  return tui::color_mode_from_environment({no_color, term, colorterm});
}

}  // namespace verdrift::app
