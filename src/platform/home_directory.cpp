/*
 * Takes HOME when read_env_var yields a value and otherwise USERPROFILE, without checking that the
 * folder exists.
 */
#include "platform/home_directory.hpp"

#include "platform/environment.hpp"

namespace verdrift::platform {

tl::expected<std::filesystem::path, std::string> home_directory() {
  if (auto home = read_env_var("HOME")) return std::filesystem::path(*home);
  auto profile = read_env_var("USERPROFILE");
  if (!profile) return tl::unexpected(std::string(to_string(profile.error())));
  return std::filesystem::path(*profile);
}

}  // namespace verdrift::platform
