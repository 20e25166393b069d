#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace verdrift::platform {

// Errors carry the system's description of the failure, for the log.

// The file of the running program, with links resolved.
tl::expected<std::filesystem::path, std::string> current_executable_path();

// Puts `contents` in place of the program file at `path` so that it is either the old file
// or the whole new one, keeping its permission bits. The running process keeps the code it
// started with; the next start runs the new file.
tl::expected<void, std::string> replace_executable(const std::filesystem::path& path,
                                                   std::string_view contents);

}  // namespace verdrift::platform
