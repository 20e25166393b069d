#pragma once

#include <string>
#include <string_view>

namespace verdrift::cli {

// What `verdrift --help` prints.
std::string help_text();

// What `verdrift --version` prints: "verdrift <version>" and a line feed.
std::string version_text();

// The two lines a usage error prints on standard error: the message, then where to look.
std::string usage_error_text(std::string_view message);

}  // namespace verdrift::cli
