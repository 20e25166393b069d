#pragma once

#include <string>
#include <string_view>

namespace verdrift::utils {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// Replaces every ill-formed sequence with U+FFFD, one per maximal invalid subpart.
std::string to_utf8_lossy(std::string_view bytes);

}  // namespace verdrift::utils
