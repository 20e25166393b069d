#pragma once

#include <filesystem>
#include <string>
#include <tl/expected.hpp>

namespace verdrift::platform {

// The user's home directory: HOME, then USERPROFILE, on every platform (a HOME set on
// Windows wins). The error is the description of why USERPROFILE gave nothing.
tl::expected<std::filesystem::path, std::string> home_directory();

}  // namespace verdrift::platform
