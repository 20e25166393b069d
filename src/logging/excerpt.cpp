#include "logging/excerpt.hpp"

#include "unicode/utf8.hpp"

namespace verdrift::logging {

std::string excerpt(std::string_view text) {
  if (text.size() <= kExcerptBytes) return std::string(text);
  std::size_t end = kExcerptBytes;
  // Back off continuation bytes so a multi-byte character is not split.
  while (end > 0 && unicode::is_continuation_byte(text[end])) --end;
  return std::string(text.substr(0, end)) + "… (cut, " + std::to_string(text.size()) +
         " bytes in all)";
}

}  // namespace verdrift::logging
