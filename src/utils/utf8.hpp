#pragma once

#include <string>
#include <string_view>

namespace verdrift::utils {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// Replaces every ill-formed sequence with U+FFFD, one per maximal invalid subpart.
std::string to_utf8_lossy(std::string_view bytes);

// Appends the UTF-8 form of one code point; a surrogate or a value above U+10FFFF appends
// U+FFFD instead.
void append_utf8(std::string& out, char32_t code_point);

// The full Unicode lower-case form (İ becomes i and a combining dot); bytes that are not
// UTF-8 are kept as they are, so such a text still matches itself.
std::string to_lowercase(std::string_view text);

// Removes the last character (one code point, or one stray byte of ill-formed text); does
// nothing on an empty text.
void pop_back_code_point(std::string& text);

}  // namespace verdrift::utils
