#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace verdrift::platform {

// Errors carry the system's description of the failure, for the log.

// Reads a whole file as bytes. A folder at the path is an error.
tl::expected<std::string, std::string> read_file(const std::filesystem::path& path);

// Replaces the file's contents so that readers only ever see the old or the new bytes:
// a temporary file in the same folder is written, flushed to disk and renamed over the
// target. On failure the previous file is left as it was and the temporary file is
// removed. An existing file keeps its permission bits; a file that may not be written
// (read-only) is refused, as a plain overwrite would be. A symbolic link is kept and the
// file it points to is replaced.
tl::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                             std::string_view contents);

}  // namespace verdrift::platform
