#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Reading and writing UTF-8, for every layer of the program. Strict throughout: no overlong
// forms, no surrogates, nothing above U+10FFFF.
namespace verdrift::unicode {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

enum class DecodeStatus : std::uint8_t {
  Valid,
  Invalid,    // an ill-formed sequence
  Truncated,  // the text ends inside a sequence that was well-formed so far
};

struct Decoded {
  char32_t code_point;  // U+FFFD unless the status is Valid
  // Bytes read: the whole character, or else the lead byte and the continuation bytes that
  // were still acceptable (the "maximal subpart", at least 1).
  std::size_t length;
  DecodeStatus status;
};

// Reads the character that starts at byte `pos`, which must be inside `text`.
Decoded decode(std::string_view text, std::size_t pos);

// Bytes of the character that `lead` starts; 0 when no character starts with it.
std::size_t sequence_length(unsigned char lead);

constexpr bool is_continuation_byte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

// Whether a code point may be written as UTF-8 at all.
constexpr bool is_scalar_value(char32_t code_point) {
  return code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
}

bool is_valid_utf8(std::string_view text);

// Replaces every ill-formed sequence with U+FFFD, one per maximal subpart.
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

}  // namespace verdrift::unicode
