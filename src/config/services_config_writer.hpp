#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "config/services_config_contract.hpp"

namespace verdrift::config {

// Produces the file's text: block style, keys in their fixed order, `type` first in each
// repository. Fails (with the reason) only for text that is not valid UTF-8.
tl::expected<std::string, std::string> serialize_services_config(
    const ServicesConfigContract& config);

// The entries alone, as items of a block sequence whose dashes stand `indent` columns in,
// every line ended by `line_break`: what is appended to the list of a file.
tl::expected<std::string, std::string> serialize_block_entries(
    const std::vector<ServiceConfigContract>& entries, std::size_t indent,
    std::string_view line_break);

// The entries alone as flow mappings separated by ", ": what is put into a `[...]` list.
tl::expected<std::string, std::string> serialize_flow_entries(
    const std::vector<ServiceConfigContract>& entries);

// Whether a text value must be quoted to read back as the same text in any YAML 1.1 or
// 1.2 reader. Errs on the side of quoting.
bool needs_quotes(std::string_view text);

}  // namespace verdrift::config
