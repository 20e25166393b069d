#pragma once

#include <optional>
#include <string_view>

#include "client/service_config/services_config_contract.hpp"

namespace verdrift::client::service_config {

// Reads a file in the layout this program writes, a hundred times faster than the general
// YAML reader. Blank and comment lines, CRLF line ends and the compact layout with the dash
// in the first column are taken too. Returns nothing as soon as the text strays from that
// layout in any other way (another key order, another quoting style, a comment after a
// value, an unknown key, an escape we never write); the caller then uses the general
// reader, which also produces the errors. Whenever it returns a value, the general reader
// returns the same one.
std::optional<ServicesConfigContract> read_canonical_services_config(std::string_view text);

}  // namespace verdrift::client::service_config
