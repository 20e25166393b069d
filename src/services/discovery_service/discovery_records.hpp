#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/service.hpp"

namespace verdrift::services::discovery_service {

// The repository host a discovery talks to, as the wizard offers it.
enum class Repository : std::uint8_t { Gitlab, Github };

// "Gitlab" or "GitHub".
std::string display_text(Repository repository);

// One GitLab group or GitHub organization the user can pick.
struct Group {
  std::string name;
  std::uint64_t id = 0;

  friend bool operator==(const Group&, const Group&) = default;
};

// One project found in the chosen groups; its name becomes the service's name.
struct DiscoveredService {
  std::string name;
  services::Repository repository;
};

}  // namespace verdrift::services::discovery_service
