/*
 * Percent-encodes one path segment byte by byte, so a multi-byte UTF-8 character becomes several
 * escapes.
 */
#include "client/common/path_segment.hpp"

namespace verdrift::client {

std::optional<std::string> encode_path_segment(std::string_view text) {
  if (text == "." || text == "..") return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, so that bytes from 0x80 up still index kHex within 0 to 15. `/` is 0x2F: the
    // halves 2 and F give `%2F`.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' ||
                            byte == '.' || byte == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4U];
      out += kHex[byte & 0x0FU];
    }
  }
  return out;
}

}  // namespace verdrift::client
