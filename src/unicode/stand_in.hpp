#pragma once

#include "unicode/utf8.hpp"

// Characters that act on the text around them instead of showing, and what is shown in their
// place wherever outside text (a host's answer, a configuration file) is drawn, copied or
// printed as text. A control picture keeps a C0 control recognisable (ESC shows as ␛); every
// other such character shows as U+FFFD, one column wide like the cell it stands in.
namespace verdrift::unicode {

inline constexpr char32_t kControlPictures = 0x2400;  // ␀ to ␟, in code point order
inline constexpr char32_t kDeletePicture = 0x2421;

// Characters that are invisible or reorder what follows them, so a title could hide or
// disguise its text: the bidirectional marks (left-to-right, right-to-left, Arabic letter),
// embeddings, overrides and isolates, the zero-width space, the word joiner, the byte order
// mark, the line and paragraph separators, and the tag characters, which spell out ASCII
// that no terminal shows. Tags also end a few flag emoji (England's); those show as the
// black flag and their tags as stand-ins, since a tag sequence can carry any hidden text.
constexpr bool is_hidden_format_character(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
         c == 0x200F || c == 0x061C || c == 0x200B || c == 0x2060 || c == 0xFEFF || c == 0x2028 ||
         c == 0x2029 || (c >= 0xE0000 && c <= 0xE007F);
}

// The zero-width non-joiner and joiner. Emoji sequences and several scripts need them inside a
// grapheme cluster, so only one that joins nothing is shown as a stand-in; that takes the
// clusters, which the callers that know them decide.
constexpr bool is_joiner(char32_t c) { return c == 0x200C || c == 0x200D; }

// The stand-in for one code point, or the code point itself when it shows as it is. Joiners
// are left as they are.
constexpr char32_t visible_code_point(char32_t c) {
  if (c < 0x20) return kControlPictures + c;
  if (c == 0x7F) return kDeletePicture;
  if ((c > 0x7F && c < 0xA0) || is_hidden_format_character(c)) return kReplacementCharacter;
  return c;
}

}  // namespace verdrift::unicode
