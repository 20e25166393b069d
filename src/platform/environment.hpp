#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace verdrift::platform {

enum class EnvVarError { NotPresent, NotUnicode };

std::string_view to_string(EnvVarError error);
std::string_view debug_name(EnvVarError error);

// The value of one variable of the process environment, as UTF-8 text.
tl::expected<std::string, EnvVarError> read_env_var(const std::string& name);

// The variables that hold the hosts' access tokens.
inline constexpr const char* kGitlabTokenVariable = "GITLAB_ACCESS_TOKEN";
inline constexpr const char* kGithubTokenVariable = "GITHUB_ACCESS_TOKEN";

// The environment a child program (a browser, a clipboard tool) gets, as NAME=value entries:
// this process's, less the access tokens, which no child needs and a browser would keep for
// as long as it runs.
std::vector<std::string> environment_for_children();

}  // namespace verdrift::platform
