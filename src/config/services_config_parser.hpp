#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "config/services_config_contract.hpp"

namespace verdrift::config {

// Reads the text of a services configuration file, in any valid YAML layout. The error says
// what is wrong and where (line and column), for the log. A syntax error anywhere comes first,
// then a wrong number of documents, then the first breach of the format.
tl::expected<ServicesConfigContract, std::string> parse_services_config(std::string_view text);

}  // namespace verdrift::config
