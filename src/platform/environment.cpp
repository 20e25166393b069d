/*
 * Gives each EnvVarError a readable message and a short name, both as views of string literals
 * that stay valid for the whole run.
 */
#include "platform/environment.hpp"

namespace verdrift::platform {

std::string_view to_string(EnvVarError error) {
  switch (error) {
    case EnvVarError::NotPresent:
      return "environment variable not found";
    case EnvVarError::NotUnicode:
      return "environment variable was not valid unicode";
  }
  // Reached only by a value outside the enumeration, which reads as NotPresent.
  return "environment variable not found";
}

std::string_view debug_name(EnvVarError error) {
  switch (error) {
    case EnvVarError::NotPresent:
      return "NotPresent";
    case EnvVarError::NotUnicode:
      return "NotUnicode";
  }
  return "NotPresent";
}

}  // namespace verdrift::platform
