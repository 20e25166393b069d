/*
 * Reads a services configuration in one forward pass without building a YAML tree. Lines supplies
 * the meaningful lines one at a time, and entry and repository consume them in a fixed key order,
 * so the sequence of next calls is itself the grammar. Values go through text_value or id_value,
 * which accept a single spelling style. Any mismatch travels up as an empty optional and the
 * partly filled result is dropped.
 */
#include "client/service_config/canonical_services_config_reader.hpp"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "client/service_config/services_config_writer.hpp"

namespace verdrift::client::service_config {

namespace {

// Returns -1 for a character that is not a hex digit, which escape uses to refuse the value.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Three bytes are enough because escape passes at most four hex digits, so code never exceeds
// 0xFFFF. For example 0x85 becomes C2 85 and 0x2028 becomes E2 80 A8.
void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Raw characters that the writer always escapes; seeing one means a hand-written value.
bool starts_escaped_character(std::string_view rest) {
  // Needs at least one byte in rest; quoted_value calls it only while its index is inside the
  // text. The cast to unsigned keeps bytes above 0x7F from comparing as negative numbers.
  const auto b0 = static_cast<unsigned char>(rest[0]);
  if (b0 < 0x20 || b0 == 0x7F) return true;
  if (rest.size() < 2) return false;
  const auto b1 = static_cast<unsigned char>(rest[1]);
  // In UTF-8 these are U+0080 to U+009F here, then U+2028 and U+2029, the byte order mark U+FEFF,
  // and U+FFFE and U+FFFF.
  if (b0 == 0xC2 && b1 >= 0x80 && b1 <= 0x9F) return true;
  if (rest.size() < 3) return false;
  const auto b2 = static_cast<unsigned char>(rest[2]);
  if (b0 == 0xE2 && b1 == 0x80 && (b2 == 0xA8 || b2 == 0xA9)) return true;
  if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) return true;
  if (b0 == 0xEF && b1 == 0xBF && (b2 == 0xBE || b2 == 0xBF)) return true;
  return false;
}

// The escapes the writer produces; returns the bytes used after the backslash, 0 if none.
std::size_t escape(std::string_view rest, std::string& out) {
  if (rest.empty()) return 0;
  switch (rest[0]) {
    case '"': out += '"'; return 1;
    case '\\': out += '\\'; return 1;
    case 'n': out += '\n'; return 1;
    case 't': out += '\t'; return 1;
    case 'r': out += '\r'; return 1;
    case 'x':
    case 'u': {
      const std::size_t digits = rest[0] == 'x' ? 2 : 4;
      // The length is checked before the loop indexes the digits, so a value cut off inside an
      // escape is refused.
      if (rest.size() < 1 + digits) return 0;
      std::uint32_t code = 0;
      for (std::size_t k = 1; k <= digits; ++k) {
        const int v = hex_value(rest[k]);
        if (v < 0) return 0;
        code = code * 16 + static_cast<std::uint32_t>(v);
      }
      // Surrogate halves are not characters and have no valid UTF-8 form.
      if (code >= 0xD800 && code <= 0xDFFF) return 0;
      append_utf8(out, code);
      return 1 + digits;
    }
    default: return 0;
  }
}

// A whole double-quoted value, nothing after the closing quote.
std::optional<std::string> quoted_value(std::string_view text) {
  std::string value;
  // Starts behind the opening quote, which text_value has already seen.
  std::size_t i = 1;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      // A closing quote before the end of the text means something follows the value, such as a
      // comment or trailing spaces.
      if (i + 1 != text.size()) return std::nullopt;
      return value;
    }
    if (c == '\\') {
      const std::size_t used = escape(text.substr(i + 1), value);
      if (used == 0) return std::nullopt;
      i += 1 + used;
      continue;
    }
    if (starts_escaped_character(text.substr(i))) return std::nullopt;
    value += c;
    ++i;
  }
  // The text ended without a closing quote.
  return std::nullopt;
}

std::optional<std::string> text_value(std::string_view text) {
  if (!text.empty() && text.front() == '"') return quoted_value(text);
  // Exactly the plain values the writer leaves unquoted read back as themselves.
  if (needs_quotes(text)) return std::nullopt;
  return std::string(text);
}

std::optional<std::uint64_t> id_value(std::string_view digits) {
  // "0" is accepted but "007" is not, and an empty value is refused too.
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [last, error] = std::from_chars(digits.data(), end, value);
  // from_chars stops at the first character that is not a digit, so "12 # x" parses 12 but leaves
  // last short of end. A sign or a number above 64 bits sets error instead.
  if (error != std::errc() || last != end) return std::nullopt;
  return value;
}

// Walks the text line by line, skipping blank and comment lines, which no reader gives any
// meaning between the lines of this layout.
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}

  // Advances to the next line that has content and returns false at the end of the text. The views
  // point into the caller's text, which must outlive this object, and a piece returned by after
  // stays usable when the next line is read.
  bool next() {
    while (!rest_.empty()) {
      const std::size_t end = rest_.find('\n');
      line_ = rest_.substr(0, end);
      // The last line may lack a newline; the whole remainder is then removed, so the loop ends.
      rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
      if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
      // Only spaces count as blank, so a line holding a tab is returned and fails to match later.
      const std::size_t first = line_.find_first_not_of(' ');
      if (first == std::string_view::npos || line_[first] == '#') continue;
      return true;
    }
    return false;
  }

  // The rest of the current line after `indent` spaces and `prefix`, if it starts so.
  std::optional<std::string_view> after(std::size_t indent, std::string_view prefix) const {
    // This check comes first so that the substr calls below never start past the end of the line.
    if (line_.size() < indent + prefix.size()) return std::nullopt;
    // The indentation must match exactly: with two spaces in front, "- name: x" matches indent 2
    // and gives "x", but does not match indent 0.
    if (line_.find_first_not_of(' ') != indent) return std::nullopt;
    if (line_.substr(indent, prefix.size()) != prefix) return std::nullopt;
    return line_.substr(indent + prefix.size());
  }

  bool is(std::size_t indent, std::string_view whole) const {
    const auto rest = after(indent, whole);
    return rest && rest->empty();
  }

  // Moves to the next line and reads the value of `key` there.
  std::optional<std::string> text_field(std::size_t indent, std::string_view key) {
    if (!next()) return std::nullopt;
    const auto rest = after(indent, key);
    if (!rest) return std::nullopt;
    return text_value(*rest);
  }

 private:
  std::string_view rest_;
  std::string_view line_;
};

// `indent` is the column of the entry's keys: 4 in the written layout, 2 in the compact
// one where the dash stands in the first column.
std::optional<RepositoryConfigContract> repository(Lines& in, std::size_t indent) {
  if (!in.next() || !in.is(indent, "repository:") || !in.next()) return std::nullopt;
  const std::size_t inner = indent + 2;
  // The type line decides which keys must follow: project_id for gitlab, owner and project_name
  // for github.
  const bool gitlab = in.is(inner, "type: gitlab");
  if (!gitlab && !in.is(inner, "type: github")) return std::nullopt;
  auto url = in.text_field(inner, "repository_url: ");
  if (!url) return std::nullopt;
  if (gitlab) {
    if (!in.next()) return std::nullopt;
    const auto digits = in.after(inner, "project_id: ");
    const auto id = digits ? id_value(*digits) : std::nullopt;
    if (!id) return std::nullopt;
    return GitlabRepositoryConfigContract{std::move(*url), *id};
  }
  auto owner = in.text_field(inner, "owner: ");
  if (!owner) return std::nullopt;
  auto project = in.text_field(inner, "project_name: ");
  if (!project) return std::nullopt;
  return GithubRepositoryConfigContract{std::move(*url), std::move(*owner), std::move(*project)};
}

std::optional<ServiceConfigContract> entry(Lines& in, std::string_view name_text,
                                           std::size_t indent) {
  // The name shares its line with the dash, so it comes in as text already cut out, while the
  // remaining fields are read from the lines that follow.
  auto name = text_value(name_text);
  if (!name) return std::nullopt;
  auto qa_url = in.text_field(indent, "qa_url: ");
  if (!qa_url) return std::nullopt;
  auto prod_url = in.text_field(indent, "prod_url: ");
  if (!prod_url) return std::nullopt;
  auto repo = repository(in, indent);
  if (!repo) return std::nullopt;
  return ServiceConfigContract{std::move(*name), std::move(*qa_url), std::move(*prod_url),
                               std::move(*repo)};
}

}  // namespace

std::optional<ServicesConfigContract> read_canonical_services_config(std::string_view text) {
  Lines in(text);
  ServicesConfigContract config;
  if (!in.next()) return std::nullopt;
  if (in.is(0, "services: []")) {
    // After an empty list only blank and comment lines may follow.
    if (in.next()) return std::nullopt;
    return config;
  }
  if (!in.is(0, "services:") || !in.next()) return std::nullopt;
  // The first entry fixes the dash's column for the whole file.
  std::size_t dash = 0;
  // A first line that does not start with the dash in column 0 is tried at column 2; if it is not
  // there either, the first pass of the loop refuses the text.
  if (!in.after(0, "- name: ")) dash = 2;
  // Only a capacity guess from the text size: 1024 bytes reserve room for 5 entries, and the
  // vector still grows when there are more.
  config.services.reserve(text.size() / 256 + 1);
  // The current line already holds the first entry, so the body runs before next is called again.
  // A line left over after an entry must open another one, or the text is refused.
  do {
    const auto name = in.after(dash, "- name: ");
    if (!name) return std::nullopt;
    auto service = entry(in, *name, dash + 2);
    if (!service) return std::nullopt;
    config.services.push_back(std::move(*service));
  } while (in.next());
  return config;
}

}  // namespace verdrift::client::service_config
