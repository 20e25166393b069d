#include "tui/text.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <array>

#include "unicode/stand_in.hpp"
#include "unicode/utf8.hpp"

namespace verdrift::tui {

namespace {

constexpr std::uint8_t kAsciiLimit = 0x80;
constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kDelete = 0x7F;
constexpr utf8proc_int32_t kEmojiPresentation = 0xFE0F;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";    // U+FFFD
constexpr std::string_view kDeletePicture = "\xE2\x90\xA1";  // U+2421

// U+2400 + c for every C0 control c: E2 90 80+c.
constexpr std::array<std::array<char, 4>, 32> kControlPictures = [] {
  std::array<std::array<char, 4>, 32> table{};
  for (std::size_t c = 0; c < table.size(); ++c) {
    table[c] = {static_cast<char>(0xE2), static_cast<char>(0x90), static_cast<char>(0x80 + c), 0};
  }
  return table;
}();

// Shown as a stand-in one column wide, in a cluster of its own.
bool has_stand_in(utf8proc_int32_t cp) {
  return unicode::visible_code_point(static_cast<char32_t>(cp)) != static_cast<char32_t>(cp);
}

struct CodePoint {
  utf8proc_int32_t value;
  std::size_t length;  // 0 when the bytes are not valid UTF-8
};

CodePoint decode(std::string_view text, std::size_t pos) {
  const unicode::Decoded d = unicode::decode(text, pos);
  if (d.status != unicode::DecodeStatus::Valid) return {0, 0};
  return {static_cast<utf8proc_int32_t>(d.code_point), d.length};
}

std::uint8_t base_width(utf8proc_int32_t cp) {
  const int w = utf8proc_charwidth(cp);
  return static_cast<std::uint8_t>(std::clamp(w, 0, 2));
}

bool is_pictographic(utf8proc_int32_t cp) {
  return utf8proc_get_property(cp)->boundclass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
}

// Segments the cluster starting at `pos` (not at the end of `text`).
Grapheme segment(std::string_view text, std::size_t pos) {
  const auto first = static_cast<std::uint8_t>(text[pos]);
  if (first < kAsciiLimit) {
    // ASCII followed by ASCII always ends a cluster; only a non-ASCII follower can extend it.
    const bool alone =
        pos + 1 == text.size() || static_cast<std::uint8_t>(text[pos + 1]) < kAsciiLimit;
    if (first < kFirstPrintable || first == kDelete || alone) return {text.substr(pos, 1), 1};
  }
  const CodePoint head = decode(text, pos);
  if (head.length == 0 || has_stand_in(head.value)) {
    return {text.substr(pos, std::max<std::size_t>(head.length, 1)), 1};
  }
  // A joiner that starts a cluster joins nothing: it is shown, and whatever would extend it
  // starts a cluster of its own.
  if (unicode::is_joiner(static_cast<char32_t>(head.value)))
    return {text.substr(pos, head.length), 1};

  std::uint8_t width = base_width(head.value);
  const bool pictographic = is_pictographic(head.value);
  utf8proc_int32_t state = 0;
  std::size_t end = pos + head.length;
  utf8proc_int32_t previous = head.value;
  while (end < text.size()) {
    const CodePoint next = decode(text, end);
    if (next.length == 0 || has_stand_in(next.value)) break;
    // No script joins an ASCII character, and host text such as "[" + author would otherwise
    // hide a leading joiner.
    if (head.value < kAsciiLimit && unicode::is_joiner(static_cast<char32_t>(next.value))) break;
    if (utf8proc_grapheme_break_stateful(previous, next.value, &state)) break;
    if (next.value == kEmojiPresentation && pictographic) width = 2;
    end += next.length;
    previous = next.value;
  }
  return {text.substr(pos, end - pos), width};
}

}  // namespace

void GraphemeRange::iterator::load_slow() {
  if (pos_ >= source_.size()) {
    pos_ = source_.size();
    current_ = {};
    return;
  }
  current_ = segment(source_, pos_);
}

std::size_t next_grapheme_length(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  return segment(text, pos).text.size();
}

std::size_t previous_grapheme_start(std::string_view text, std::size_t pos) {
  pos = std::min(pos, text.size());
  std::size_t start = 0;
  std::size_t at = 0;
  while (at < pos) {
    start = at;
    at += segment(text, at).text.size();
  }
  return start;
}

std::uint8_t grapheme_width(std::string_view cluster) {
  if (cluster.empty()) return 0;
  return segment(cluster, 0).width;
}

std::size_t display_width(std::string_view text) {
  std::size_t width = 0;
  for (const Grapheme& g : graphemes(text)) width += g.width;
  return width;
}

std::string_view detail::cell_symbol_slow(std::string_view cluster) {
  if (cluster.empty()) return cluster;
  const auto first = static_cast<std::uint8_t>(cluster[0]);
  if (first < kFirstPrintable) return {kControlPictures[first].data(), 3};
  if (first == kDelete) return kDeletePicture;
  if (first < kAsciiLimit) return cluster;
  const CodePoint code_point = decode(cluster, 0);
  if (code_point.length == 0 || has_stand_in(code_point.value) ||
      unicode::is_joiner(static_cast<char32_t>(code_point.value))) {
    return kReplacement;
  }
  return cluster;
}

std::size_t Line::width() const {
  std::size_t w = 0;
  for (const Span& span : spans) w += span.width();
  return w;
}

std::string Line::plain() const {
  std::string out;
  for (const Span& span : spans) out += span.content;
  return out;
}

Text::Text(std::string_view text) {
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    std::string_view line =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    // A CR before the LF is part of the line break, not content.
    if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
}

std::size_t Text::width() const {
  std::size_t w = 0;
  for (const Line& line : lines) w = std::max(w, line.width());
  return w;
}

}  // namespace verdrift::tui
