#ifndef _WIN32

#include <system_error>

#include "platform/files.hpp"
#include "platform/self_executable.hpp"

namespace verdrift::platform {

tl::expected<std::filesystem::path, std::string> current_executable_path() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    return tl::unexpected<std::string>("cannot find the running executable: " + error.message());
  return path;
}

// A rename gives the path a new inode; the old one stays mapped by the running process
// until it exits, so replacing a running program is safe here.
tl::expected<void, std::string> replace_executable(const std::filesystem::path& path,
                                                   std::string_view contents) {
  return replace_file(path, contents);
}

}  // namespace verdrift::platform

#endif
