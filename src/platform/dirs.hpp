#pragma once

#include <filesystem>
#include <string>

namespace verdrift::platform {

inline constexpr const char* kVerdriftFolderName = ".verdrift";
inline constexpr const char* kServicesConfigFileName = "verdrift.yaml";

// The program's home folder, `.verdrift` under the user's home directory; created with its
// missing parents when nothing exists there yet (a plain file of that name is left alone).
// No home directory, or a folder that cannot be created, stops the program.
std::filesystem::path get_verdrift_path();

// The services configuration file in the home folder, as text; bytes of the path that are
// not valid UTF-8 become U+FFFD.
std::string get_services_config_path();

}  // namespace verdrift::platform
