#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "config/services_config_contract.hpp"
#include "config/yaml_event_stream.hpp"

namespace verdrift::config {

// Reads the text of a services configuration file, in any valid YAML layout. The error says
// what is wrong and where (line and column), for the log. A syntax error anywhere comes first,
// then a wrong number of documents, then the first breach of the format.
tl::expected<ServicesConfigContract, std::string> parse_services_config(std::string_view text);

using ServiceEntrySink = std::function<void(ServiceConfigContract entry)>;

// The same for a text read piece by piece (a file), never held whole. Each service goes to
// `take` as soon as it is read, so a caller keeps only its own form of the list; after an
// error, the services taken so far are to be dropped.
tl::expected<void, std::string> parse_services_config(YamlSource source,
                                                      const ServiceEntrySink& take);

}  // namespace verdrift::config
