/*
 * Reads single environment variables as checked UTF-8 and copies the environment for child
 * processes without the access tokens.
 */
#ifndef _WIN32

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "platform/environment.hpp"
#include "unicode/utf8.hpp"

extern char** environ;

namespace verdrift::platform {

namespace {

bool is_access_token(std::string_view entry) {
  constexpr std::array<std::string_view, 2> kTokens = {kGitlabTokenVariable, kGithubTokenVariable};
  return std::any_of(kTokens.begin(), kTokens.end(), [entry](std::string_view name) {
    // The "=" must follow the name directly, so GITHUB_ACCESS_TOKEN=x is dropped while
    // GITHUB_ACCESS_TOKEN_FILE=x is kept.
    return entry.starts_with(name) && entry.size() > name.size() && entry[name.size()] == '=';
  });
}

}  // namespace

tl::expected<std::string, EnvVarError> read_env_var(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return tl::unexpected(EnvVarError::NotPresent);
  std::string text(value);
  if (!unicode::is_valid_utf8(text)) return tl::unexpected(EnvVarError::NotUnicode);
  return text;
}

std::vector<std::string> environment_for_children() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // Entries are copied as they are, with no UTF-8 check, so a child also gets variables that
    // read_env_var would reject.
    if (!is_access_token(*entry)) entries.emplace_back(*entry);
  }
  return entries;
}

}  // namespace verdrift::platform

#endif
