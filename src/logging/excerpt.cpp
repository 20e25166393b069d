/*
 * Makes outside text fit for a log record or a single line by decoding it as UTF-8 and replacing
 * what should not be shown raw. excerpt() limits the input bytes before replacement, while
 * visible_line() limits the replaced output.
 */
#include "logging/excerpt.hpp"

#include <algorithm>
#include <string>

#include "unicode/stand_in.hpp"
#include "unicode/utf8.hpp"

namespace verdrift::logging {

namespace {

constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;
constexpr std::string_view kEllipsis = "\u2026";

bool is_plain_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) >= kFirstPrintable &&
           static_cast<unsigned char>(c) < kDelete;
  });
}

char32_t visible_code_point(const unicode::Decoded& decoded) {
  if (decoded.status != unicode::DecodeStatus::Valid) return unicode::kReplacementCharacter;
  return unicode::visible_code_point(decoded.code_point);
}

std::string made_visible(std::string_view text) {
  // Printable ASCII, 0x20 to 0x7E, needs no replacement and skips decoding.
  if (is_plain_ascii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const unicode::Decoded decoded = unicode::decode(text, pos);
    const char32_t shown = visible_code_point(decoded);
    // The status is checked as well, so the raw bytes of a malformed sequence are never copied,
    // whatever code point came with it.
    if (shown == decoded.code_point && decoded.status == unicode::DecodeStatus::Valid) {
      out.append(text.substr(pos, decoded.length));
    } else {
      unicode::append_utf8(out, shown);
    }
    pos += decoded.length;
  }
  return out;
}

}  // namespace

std::string excerpt(std::string_view text) {
  if (text.size() <= kExcerptBytes) return made_visible(text);
  // text[end] is the first byte left out. If a three-byte character starts at 299, text[300] is a
  // continuation byte, so end drops to 299 and the whole character goes.
  std::size_t end = kExcerptBytes;
  // Back off continuation bytes so a multi-byte character is not split; a character has at
  // most three of them, and beyond that the bytes are no UTF-8 anyway.
  for (int back = 0; back < 3 && unicode::is_continuation_byte(text[end]); ++back) --end;
  return made_visible(text.substr(0, end)) + "… (cut, " + std::to_string(text.size()) +
         " bytes in all)";
}

std::string visible_line(std::string_view text, std::size_t max_bytes) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const unicode::Decoded decoded = unicode::decode(text, pos);
    std::string character;
    unicode::append_utf8(character, visible_code_point(decoded));
    // Measured after replacement: one ESC byte counts as the three bytes of its picture. The
    // ellipsis comes on top of max_bytes.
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
