/*
 * Turns a services configuration into YAML text and refuses values that are not valid UTF-8.
 * Entries are written in list order, each value going through a check of its encoding and then a
 * choice between plain and double-quoted form, so that names and urls read back as the same text.
 * The quoting test must flag control characters and special separators, because plain text goes
 * out byte for byte. One buffer collects the output, and the first bad value ends the run with an
 * error that gives its place.
 */
#include "client/service_config/services_config_writer.hpp"

#include <array>
#include <cstdint>

#include "utils/utf8.hpp"

namespace verdrift::client::service_config {

namespace {

// Written by hand rather than through a YAML emitter: common ones leave DEL, U+0085 and
// U+2028 unescaped, and strict readers reject the first while YAML 1.1 readers break lines
// at the others.

bool is_ascii_control(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Characters a reader may treat as line breaks, byte-order marks or non-characters.
bool has_special_non_ascii(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    if (b0 == 0xC2 && b1 >= 0x80 && b1 <= 0xA0) return true;  // C1 controls, NBSP
    if (i + 2 >= text.size()) continue;
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    if (b0 == 0xE2 && b1 == 0x80 && (b2 == 0xA8 || b2 == 0xA9)) return true;  // U+2028/9
    if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) return true;                   // U+FEFF
    if (b0 == 0xEF && b1 == 0xBF && (b2 == 0xBE || b2 == 0xBF)) return true;   // U+FFFE/F
  }
  return false;
}

// Only `a` is lowered, so `b` must already be lower case: ("NO", "no") matches, ("no", "NO") does
// not.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (x != b[i]) return false;
  }
  return true;
}

// Plain words that YAML 1.1 or 1.2 resolves to null, a boolean, or a merge or value key.
bool is_reserved_word(std::string_view text) {
  static constexpr std::array<std::string_view, 13> kWords = {
      "null", "~", "true", "false", "yes", "no", "on", "off", "y", "n", "=", "<<", ""};
  for (std::string_view word : kWords) {
    if (equals_ignoring_ascii_case(text, word)) return true;
  }
  return false;
}

void append_double_quoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Writes the low `digits` hex digits, highest first: 0x7F with two digits takes shifts 4 and 0
  // and gives \x7F.
  const auto hex_escape = [&](char prefix, std::uint32_t code, int digits) {
    out += '\\';
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
  };
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    switch (byte) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\t': out += "\\t"; continue;
      case '\r': out += "\\r"; continue;
      default: break;
    }
    if (is_ascii_control(byte)) {
      hex_escape('x', byte, 2);
      continue;
    }
    // U+0080 to U+00BF are encoded as 0xC2 followed by a byte equal to the code point, so 0xC2
    // 0x85 becomes \x85. NBSP (0xA0) forces quotes but is copied as it is.
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {  // C1 control
        hex_escape('x', next, 2);
        ++i;
        continue;
      }
    }
    if ((byte == 0xE2 || byte == 0xEF) && i + 2 < text.size()) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]);
      const auto b2 = static_cast<unsigned char>(text[i + 2]);
      // Puts the three-byte form together: 0xE2 0x80 0xA8 gives 0x2000 | 0 | 0x28 = 0x2028. Other
      // characters with these lead bytes fall through and are copied byte by byte.
      const std::uint32_t code = ((byte & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
      if (code == 0x2028 || code == 0x2029 || code == 0xFEFF || code == 0xFFFE ||
          code == 0xFFFF) {
        hex_escape('u', code, 4);
        i += 2;
        continue;
      }
    }
    out += static_cast<char>(byte);
  }
  out += '"';
}

void append_text(std::string& out, std::string_view text) {
  if (needs_quotes(text)) {
    append_double_quoted(out, text);
  } else {
    out += text;
  }
}

class Writer {
 public:
  explicit Writer(std::size_t entries) { out_.reserve(64 + entries * 256); }

  bool field(std::string_view indent, std::string_view key, std::string_view value,
             const std::string& where) {
    // Checked before anything is appended, as the quoting works on bytes and would pass broken
    // sequences through. Keys come from literals in this file and are written without quoting.
    if (!utils::is_valid_utf8(value)) {
      error_ = where + "." + std::string(key) + " is not valid UTF-8";
      return false;
    }
    out_ += indent;
    out_ += key;
    out_ += ": ";
    append_text(out_, value);
    out_ += '\n';
    return true;
  }

  void raw(std::string_view text) { out_ += text; }

  // Moves the buffer out, so it must be the last call on a writer.
  std::string take() { return std::move(out_); }
  const std::string& error() const { return error_; }

 private:
  std::string out_;
  std::string error_;
};

bool write_entry(Writer& writer, const ServiceConfigContract& entry, const std::string& where) {
  // The dash takes up the indent's last two columns, so `name` lines up with the keys under it,
  // which YAML needs to see one mapping.
  if (!writer.field("  - ", "name", entry.name, where)) return false;
  if (!writer.field("    ", "qa_url", entry.qa_url, where)) return false;
  if (!writer.field("    ", "prod_url", entry.prod_url, where)) return false;
  writer.raw("    repository:\n");
  const std::string repository = where + ".repository";
  if (const auto* gitlab = std::get_if<GitlabRepositoryConfigContract>(&entry.repository)) {
    writer.raw("      type: gitlab\n");
    if (!writer.field("      ", "repository_url", gitlab->repository_url, repository)) {
      return false;
    }
    // Left unquoted, since a quoted number reads back as text.
    writer.raw("      project_id: ");
    writer.raw(std::to_string(gitlab->project_id));
    writer.raw("\n");
    return true;
  }
  const auto& github = std::get<GithubRepositoryConfigContract>(entry.repository);
  writer.raw("      type: github\n");
  return writer.field("      ", "repository_url", github.repository_url, repository) &&
         writer.field("      ", "owner", github.owner, repository) &&
         writer.field("      ", "project_name", github.project_name, repository);
}

}  // namespace

bool needs_quotes(std::string_view text) {
  // The empty test comes first because front() and back() below need at least one character;
  // written plain, an empty value would also read back as null.
  if (text.empty() || is_reserved_word(text)) return true;
  // Indicators, white space at either end, and anything that starts like a number, a
  // date, .inf/.nan or a document marker.
  static constexpr std::string_view kRiskyFirst = "-?:,[]{}#&*!|>'\"%@`~+. \t0123456789";
  if (kRiskyFirst.find(text.front()) != std::string_view::npos) return true;
  const char last = text.back();
  if (last == ' ' || last == '\t' || last == ':') return true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (is_ascii_control(byte)) return true;
    switch (byte) {
      case ',': case '[': case ']': case '{': case '}': return true;
      case ':':
        if (text[i + 1] == ' ') return true;  // the last character was checked above
        break;
      // `a #b` would be cut off at the comment, so it is quoted; `a#b` stays plain.
      case '#':
        if (text[i - 1] == ' ') return true;  // never the first character here
        break;
      default: break;
    }
  }
  return has_special_non_ascii(text);
}

tl::expected<std::string, std::string> serialize_services_config(
    const ServicesConfigContract& config) {
  // A bare `services:` would read back as null, not as an empty list.
  if (config.services.empty()) return std::string("services: []\n");
  Writer writer(config.services.size());
  writer.raw("services:\n");
  for (std::size_t i = 0; i < config.services.size(); ++i) {
    // A bad owner in the third entry is reported as `services[2].repository.owner is not valid
    // UTF-8`.
    if (!write_entry(writer, config.services[i], "services[" + std::to_string(i) + "]")) {
      return tl::unexpected(writer.error());
    }
  }
  return writer.take();
}

}  // namespace verdrift::client::service_config
