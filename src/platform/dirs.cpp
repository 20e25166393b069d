/*
 * Locates the program's home folder, creating it on demand, and builds the configuration file's
 * path on top of it, so asking for that path can also create the folder or stop the program.
 */
#include "platform/dirs.hpp"

#include <system_error>

#include "platform/fatal.hpp"
#include "platform/home_directory.hpp"
#include "unicode/utf8.hpp"

namespace verdrift::platform {

std::filesystem::path get_verdrift_path() {
  auto home = platform::home_directory();
  if (!home) VERDRIFT_FATAL("Can't find home directory, very strange: " + home.error());
  std::filesystem::path path = *home / kVerdriftFolderName;

  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A failed status query also leads here, so that create_directories decides whether the folder
  // is usable.
  if (ec || status.type() == std::filesystem::file_type::not_found) {
    std::error_code create_error;
    std::filesystem::create_directories(path, create_error);
    if (create_error) {
      VERDRIFT_FATAL("Can't create verdrift home directory: " + create_error.message());
    }
  }
  return path;
}

std::string get_services_config_path() {
  return unicode::to_utf8_lossy((get_verdrift_path() / kServicesConfigFileName).string());
}

}  // namespace verdrift::platform
