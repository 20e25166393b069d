#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/services_config_contract.hpp"

namespace verdrift::config {

struct AppendedText {
  std::string text;
  // False when a byte of the old text had to change: a list given as an alias (`*name`) is
  // written out in full in its place, as the anchored node may serve elsewhere.
  bool kept_every_byte = true;
};

// The text of a services file with `added` put at the end of its list of services, every
// other byte kept: lines under a block list (indented like its items), or flow mappings
// before the `]` of a flow list. Checked by reading the result again, which must give
// `existing` then `added`; none when the file's form leaves no such place or the check
// fails.
std::optional<AppendedText> with_services_appended(
    std::string_view text, const std::vector<ServiceConfigContract>& existing,
    const std::vector<ServiceConfigContract>& added);

}  // namespace verdrift::config
