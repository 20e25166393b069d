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

// Small enough to come back in a register.
struct Decoded {
  char32_t code_point;  // U+FFFD unless the status is Valid
  // Bytes read: the whole character, or else the lead byte and the continuation bytes that
  // were still acceptable (the "maximal subpart", at least 1).
  std::uint8_t length;
  DecodeStatus status;
};

// Bytes of the character that `lead` starts; 0 when no character starts with it (a
// continuation byte, an overlong lead C0 or C1, or a lead beyond U+10FFFF).
constexpr std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Reads the character that starts at byte `pos`, which must be inside `text`. Inline: text
// drawing and the JSON reader call it for every character.
inline Decoded decode(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const std::size_t expected = sequence_length(lead);
  if (expected == 1) return {lead, 1, DecodeStatus::Valid};
  if (expected == 0) return {kReplacementCharacter, 1, DecodeStatus::Invalid};
  // The second byte's range is what rules out overlong forms, surrogates and values above
  // U+10FFFF; the later ones take any continuation byte.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  char32_t code_point = lead & (0x7FU >> expected);
  for (std::uint8_t i = 1; i < expected; ++i) {
    if (pos + i >= text.size()) return {kReplacementCharacter, i, DecodeStatus::Truncated};
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (byte < low || byte > high) return {kReplacementCharacter, i, DecodeStatus::Invalid};
    code_point = (code_point << 6U) | (byte & 0x3FU);
    low = 0x80;
    high = 0xBF;
  }
  return {code_point, static_cast<std::uint8_t>(expected), DecodeStatus::Valid};
}

constexpr bool is_continuation_byte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

// Whether a code point may be written as UTF-8 at all.
constexpr bool is_scalar_value(char32_t code_point) {
  return code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
}

bool is_valid_utf8(std::string_view text);

// is_valid_utf8 for text that arrives in pieces, where a character may be split between two.
class Utf8Checker {
 public:
  // False once an ill-formed sequence has been seen, in this piece or an earlier one.
  bool add(std::string_view piece);
  // Whether everything added is valid UTF-8, its last character complete.
  bool valid_whole() const { return valid_ && carried_.empty(); }

 private:
  std::string carried_;  // the start of a character the last piece cut
  bool valid_ = true;
};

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
