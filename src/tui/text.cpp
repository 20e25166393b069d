#include "tui/text.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <array>

namespace verdrift::tui {

namespace {

constexpr std::uint8_t kAsciiLimit = 0x80;
constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kDelete = 0x7F;
constexpr utf8proc_int32_t kEmojiPresentation = 0xFE0F;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kDeletePicture = "\xE2\x90\xA1";  // U+2421

// U+2400 + c for every C0 control c: E2 90 80+c.
constexpr std::array<std::array<char, 4>, 32> kControlPictures = [] {
  std::array<std::array<char, 4>, 32> table{};
  for (std::size_t c = 0; c < table.size(); ++c) {
    table[c] = {static_cast<char>(0xE2), static_cast<char>(0x90), static_cast<char>(0x80 + c), 0};
  }
  return table;
}();

bool is_control(utf8proc_int32_t cp) {
  return cp < kFirstPrintable || (cp >= kDelete && cp < 0xA0);
}

// Decodes the code point at `pos`; returns its length in bytes, or a negative value when the
// bytes there are not valid UTF-8.
utf8proc_ssize_t decode(std::string_view text, std::size_t pos, utf8proc_int32_t& cp) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos);
  return utf8proc_iterate(bytes, static_cast<utf8proc_ssize_t>(text.size() - pos), &cp);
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
    const bool alone = pos + 1 == text.size() || static_cast<std::uint8_t>(text[pos + 1]) < kAsciiLimit;
    if (first < kFirstPrintable || first == kDelete || alone) return {text.substr(pos, 1), 1};
  }
  utf8proc_int32_t cp = 0;
  const utf8proc_ssize_t first_len = decode(text, pos, cp);
  if (first_len <= 0 || is_control(cp)) return {text.substr(pos, first_len <= 0 ? 1 : static_cast<std::size_t>(first_len)), 1};

  std::uint8_t width = base_width(cp);
  const bool pictographic = is_pictographic(cp);
  utf8proc_int32_t state = 0;
  std::size_t end = pos + static_cast<std::size_t>(first_len);
  utf8proc_int32_t previous = cp;
  while (end < text.size()) {
    utf8proc_int32_t next = 0;
    const utf8proc_ssize_t len = decode(text, end, next);
    if (len <= 0 || is_control(next)) break;
    if (utf8proc_grapheme_break_stateful(previous, next, &state)) break;
    if (next == kEmojiPresentation && pictographic) width = 2;
    end += static_cast<std::size_t>(len);
    previous = next;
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
  utf8proc_int32_t cp = 0;
  if (decode(cluster, 0, cp) <= 0 || is_control(cp)) return kReplacement;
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
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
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
