#include "logging/excerpt.hpp"

namespace verdrift::logging {

std::string excerpt(std::string_view text) {
  if (text.size() <= kExcerptBytes) return std::string(text);
  std::size_t end = kExcerptBytes;
  // Back off continuation bytes so a multi-byte character is not split.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "… (cut, " + std::to_string(text.size()) +
         " bytes in all)";
}

}  // namespace verdrift::logging
