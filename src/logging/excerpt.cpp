#include "logging/excerpt.hpp"

#include "unicode/utf8.hpp"

namespace verdrift::logging {

namespace {

constexpr char32_t kControlPictures = 0x2400;  // U+2400 is the picture of NUL
constexpr char32_t kDeletePicture = 0x2421;
constexpr std::string_view kEllipsis = "\u2026";

char32_t visible_code_point(const unicode::Decoded& decoded) {
  const char32_t c = decoded.code_point;
  if (decoded.status != unicode::DecodeStatus::Valid) return unicode::kReplacementCharacter;
  if (c < 0x20) return kControlPictures + c;
  if (c == 0x7F) return kDeletePicture;
  if (c >= 0x80 && c <= 0x9F) return unicode::kReplacementCharacter;
  return c;
}

}  // namespace

std::string excerpt(std::string_view text) {
  if (text.size() <= kExcerptBytes) return std::string(text);
  std::size_t end = kExcerptBytes;
  // Back off continuation bytes so a multi-byte character is not split.
  while (end > 0 && unicode::is_continuation_byte(text[end])) --end;
  return std::string(text.substr(0, end)) + "… (cut, " + std::to_string(text.size()) +
         " bytes in all)";
}

std::string visible_line(std::string_view text, std::size_t max_bytes) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const unicode::Decoded decoded = unicode::decode(text, pos);
    std::string character;
    unicode::append_utf8(character, visible_code_point(decoded));
    if (out.size() + character.size() > max_bytes) {
      out.append(kEllipsis);
      break;
    }
    out += character;
    pos += decoded.length;
  }
  return out;
}

}  // namespace verdrift::logging
