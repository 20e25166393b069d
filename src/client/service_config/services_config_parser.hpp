#pragma once

#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "client/service_config/services_config_contract.hpp"

namespace verdrift::client::service_config {

// Reads the text of a services configuration file. The error says what is wrong and where
// (line and column), for the log. Files in the form this program writes take a fast path.
tl::expected<ServicesConfigContract, std::string> parse_services_config(std::string_view text);

// The general reader alone: any valid YAML layout.
tl::expected<ServicesConfigContract, std::string> parse_services_config_document(
    std::string_view text);

}  // namespace verdrift::client::service_config
