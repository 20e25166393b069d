/*
 * Checks, repairs, writes, trims and lower-cases UTF-8. The reading functions rely on `decode`,
 * which needs a position inside the text and tells ill-formed sequences from ones cut off by the
 * end. `Utf8Checker` keeps state between calls, so its pieces must be added in order, and
 * `valid_whole` has the final say once the last one is in.
 */
#include "unicode/utf8.hpp"

#include <utf8proc.h>

#include <algorithm>

namespace verdrift::unicode {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_ascii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }

}  // namespace

bool is_valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // ASCII runs are the common case.
    if (is_ascii(text[pos])) {
      ++pos;
      continue;
    }
    const Decoded d = decode(text, pos);
    if (d.status != DecodeStatus::Valid) return false;
    pos += d.length;
  }
  return true;
}

bool Utf8Checker::add(std::string_view piece) {
  if (!valid_) return false;
  std::size_t pos = 0;
  if (!carried_.empty()) {
    // Takes only the bytes the carried character still lacks: with E2 82 carried, a three-byte
    // lead, that is one byte.
    const std::size_t missing =
        sequence_length(static_cast<unsigned char>(carried_[0])) - carried_.size();
    pos = std::min(missing, piece.size());
    carried_.append(piece.substr(0, pos));
    const Decoded d = decode(carried_, 0);
    if (d.status == DecodeStatus::Invalid) return valid_ = false;
    // Still truncated means the piece ran out before the character was complete, so nothing is
    // left to scan.
    if (d.status == DecodeStatus::Truncated) return true;
    carried_.clear();
  }
  while (pos < piece.size()) {
    if (is_ascii(piece[pos])) {
      ++pos;
      continue;
    }
    const Decoded d = decode(piece, pos);
    if (d.status == DecodeStatus::Invalid) return valid_ = false;
    if (d.status == DecodeStatus::Truncated) {
      carried_ = piece.substr(pos);
      return true;
    }
    pos += d.length;
  }
  return true;
}

std::string to_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const Decoded d = decode(bytes, pos);
    if (d.status == DecodeStatus::Valid) {
      out.append(bytes.substr(pos, d.length));
    } else {
      // E2 82 41 becomes one U+FFFD and then "A": the first two bytes form one ill-formed part,
      // and reading resumes at 41.
      out.append(kReplacement);
    }
    pos += d.length;
  }
  return out;
}

void append_utf8(std::string& out, char32_t code_point) {
  // Must come first, as the three-byte branch below would otherwise encode a surrogate.
  if (!is_scalar_value(code_point)) {
    out.append(kReplacement);
    return;
  }
  const auto byte = [](char32_t value) { return static_cast<char>(value); };
  if (code_point < 0x80) {
    out.push_back(byte(code_point));
  } else if (code_point < 0x800) {
    // The lead byte takes the high bits and each continuation byte six more: U+00E9 gives C3 A9.
    out.push_back(byte(0xC0 | (code_point >> 6)));
    out.push_back(byte(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(byte(0xE0 | (code_point >> 12)));
    out.push_back(byte(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(byte(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(byte(0xF0 | (code_point >> 18)));
    out.push_back(byte(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(byte(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(byte(0x80 | (code_point & 0x3F)));
  }
}

void pop_back_code_point(std::string& text) {
  if (text.empty()) return;
  // Step back over continuation bytes to the lead byte, at most three of them.
  std::size_t start = text.size() - 1;
  const std::size_t lowest = text.size() >= 4 ? text.size() - 4 : 0;
  while (start > lowest && is_continuation_byte(text[start])) --start;
  const Decoded last = decode(text, start);
  // The character must end exactly at the end of the text. In C3 A9 80 the step back reaches C3,
  // but that character is two bytes long, so only the stray 80 is removed.
  if (last.status == DecodeStatus::Valid && start + last.length == text.size()) {
    text.resize(start);
  } else {
    text.pop_back();
  }
}

std::string to_lowercase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const Decoded d = decode(text, pos);
    if (d.status != DecodeStatus::Valid) {
      // Moves on by one byte, not by `d.length`, because only one byte was copied.
      out.push_back(text[pos]);  // not UTF-8: kept as it is, so it still matches itself
      ++pos;
      continue;
    }
    pos += d.length;
    if (d.code_point == 0x0130) {  // capital I with dot lowercases to two code points
      out.append("i\u0307");
      continue;
    }
    // This mapping returns a single code point, which is why the two-code-point case is handled
    // above.
    const auto lower = utf8proc_tolower(static_cast<utf8proc_int32_t>(d.code_point));
    append_utf8(out, static_cast<char32_t>(lower));
  }
  return out;
}

}  // namespace verdrift::unicode
