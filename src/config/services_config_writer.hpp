#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "config/services_config_contract.hpp"

namespace verdrift::config {

// Produces the file's text: block style, keys in their fixed order, `type` first in each
// repository. Fails (with the reason) only for text that is not valid UTF-8.
tl::expected<std::string, std::string> serialize_services_config(
    const ServicesConfigContract& config);

// Whether a text value must be quoted to read back as the same text in any YAML 1.1 or
// 1.2 reader. Errs on the side of quoting.
bool needs_quotes(std::string_view text);

}  // namespace verdrift::config
