/*
 * Turns service entries into YAML text by hand: block style for a whole file or for items added to
 * a block list, flow style for items of a bracketed list. In both styles a text value passes a
 * UTF-8 check and then append_text, which asks needs_quotes whether it may stand plain or must be
 * double-quoted. Writer and FlowEntry collect the output and keep the error of the field that
 * failed. write_entry and write_flow_entry drive them in the same key order and stop at the first
 * failure, so the public serializers return either complete text or the reason.
 */
#include "config/services_config_writer.hpp"

#include <array>
#include <cstdint>

#include "unicode/utf8.hpp"

namespace verdrift::config {

namespace {

// Written by hand rather than through a YAML emitter: common ones leave DEL, U+0085 and
// U+2028 unescaped, and strict readers reject the first while YAML 1.1 readers break lines
// at the others.

bool is_ascii_control(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Characters a reader may treat as line breaks, byte-order marks or non-characters: C1
// controls, no-break space, U+2028/9, U+FEFF, U+FFFE/F.
bool is_special_non_ascii(char32_t c) {
  return (c >= 0x80 && c <= 0xA0) || c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0xFFFE ||
         c == 0xFFFF;
}

// Whether the character ought to be written as an escape in a double-quoted text: the C1
// controls and the special ones a reader could act on; a no-break space stays itself.
bool needs_escape(char32_t c) { return is_special_non_ascii(c) && c != 0xA0; }

// Decodes only where a byte is 0x80 or above, since the special characters all lie outside ASCII.
// A malformed sequence does not count as special and is stepped over by its decoded length.
bool has_special_non_ascii(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const unicode::Decoded d = unicode::decode(text, i);
    if (d.status == unicode::DecodeStatus::Valid && is_special_non_ascii(d.code_point)) {
      return true;
    }
    i += d.length;
  }
  return false;
}

// Folds only `a` to lower case, so `b` must already be lower case, as the entries of kWords are:
// "NULL" matches "null", but with the arguments swapped it would not.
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

// Line breaks in the value come out as escapes, so a quoted value stays on one line;
// serialize_block_entries relies on that when it cuts the text at '\n'.
void append_double_quoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto hex_escape = [&](char prefix, std::uint32_t code, int digits) {
    out += '\\';
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
  };
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Each `continue` goes on with the next byte of the loop, not just past the switch, so an
    // escaped byte is not added again below.
    switch (byte) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\r':
        out += "\\r";
        continue;
      default:
        break;
    }
    if (is_ascii_control(byte)) {
      hex_escape('x', byte, 2);
      continue;
    }
    if (byte >= 0x80) {
      // Whole characters at a time: the value was checked to be UTF-8 before it is written.
      const unicode::Decoded d = unicode::decode(text, i);
      if (!needs_escape(d.code_point)) {
        out += text.substr(i, d.length);
      } else if (d.code_point < 0x100) {
        hex_escape('x', d.code_point, 2);
      } else {
        hex_escape('u', d.code_point, 4);
      }
      // The loop's own ++i adds the last byte: a three-byte character moves `i` by 2 here and by 1
      // there.
      i += d.length - 1;
      continue;
    }
    out += static_cast<char>(byte);
  }
  out += '"';
}

// Serves block and flow output alike, which is why needs_quotes also turns down commas and
// brackets that a block value could hold plain.
void append_text(std::string& out, std::string_view text) {
  if (needs_quotes(text)) {
    append_double_quoted(out, text);
  } else {
    out += text;
  }
}

// Builds block-style text in one string. Once field has returned false, the text is incomplete and
// error() holds the reason. Call take() last, since it moves the text out.
class Writer {
 public:
  // A guess that saves reallocations, not a limit: two entries reserve 64 + 512 = 576 bytes.
  explicit Writer(std::size_t entries) { out_.reserve(64 + entries * 256); }

  // `indent` also carries the dash of a list item: "  - " is as wide as the four spaces before the
  // keys that follow, so they line up as one mapping.
  bool field(std::string_view indent, std::string_view key, std::string_view value,
             const std::string& where) {
    // Checked before anything is appended, so a rejected field leaves no half line. The message
    // reads like "services[2].repository.owner is not valid UTF-8".
    if (!unicode::is_valid_utf8(value)) {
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

  std::string take() { return std::move(out_); }
  const std::string& error() const { return error_; }

 private:
  std::string out_;
  std::string error_;
};

// Each line made here needs at least two leading spaces and a '\n' at its end, because
// serialize_block_entries cuts by both.
bool write_entry(Writer& writer, const ServiceConfigContract& entry, const std::string& where) {
  if (!writer.field("  - ", "name", entry.name, where)) return false;
  // Beside a pipeline, the two urls are only there for older readers, when they were.
  const bool pipeline = !entry.environments.empty();
  // Without environments both urls are written even when empty, as `qa_url: ""`; with environments
  // an empty one gets no line at all.
  if ((!pipeline || !entry.qa_url.empty()) &&
      !writer.field("    ", "qa_url", entry.qa_url, where)) {
    return false;
  }
  if ((!pipeline || !entry.prod_url.empty()) &&
      !writer.field("    ", "prod_url", entry.prod_url, where)) {
    return false;
  }
  if (pipeline) writer.raw("    environments:\n");
  for (std::size_t i = 0; i < entry.environments.size(); ++i) {
    const std::string environment = where + ".environments[" + std::to_string(i) + "]";
    if (!writer.field("      - ", "name", entry.environments[i].name, environment) ||
        !writer.field("        ", "url", entry.environments[i].url, environment)) {
      return false;
    }
  }
  writer.raw("    repository:\n");
  const std::string repository = where + ".repository";
  if (const auto* gitlab = std::get_if<GitlabRepositoryConfigContract>(&entry.repository)) {
    writer.raw("      type: gitlab\n");
    if (!writer.field("      ", "repository_url", gitlab->repository_url, repository)) {
      return false;
    }
    // The number goes out raw: through field its first digit would get it quoted, which makes it a
    // string.
    writer.raw("      project_id: ");
    writer.raw(std::to_string(gitlab->project_id));
    writer.raw("\n");
    return true;
  }
  // Whatever is not gitlab is taken as github; std::get throws std::bad_variant_access for another
  // alternative, so a new kind needs its own branch above.
  const auto& github = std::get<GithubRepositoryConfigContract>(entry.repository);
  writer.raw("      type: github\n");
  return writer.field("      ", "repository_url", github.repository_url, repository) &&
         writer.field("      ", "owner", github.owner, repository) &&
         writer.field("      ", "project_name", github.project_name, repository);
}

// One entry as a flow mapping, keys in the same order as in block style.
class FlowEntry {
 public:
  // Appends straight to the caller's string, which must outlive this object.
  explicit FlowEntry(std::string& out) : out_(out) {}

  bool field(std::string_view key, std::string_view value, const std::string& where) {
    if (!unicode::is_valid_utf8(value)) {
      error_ = where + "." + std::string(key) + " is not valid UTF-8";
      return false;
    }
    key_(key);
    append_text(out_, value);
    return true;
  }
  // Neither checks nor quotes, so the value must be fit to stand plain.
  void raw_field(std::string_view key, std::string_view value) {
    key_(key);
    out_ += value;
  }
  // A nested flow mapping or sequence under `key`; `close` ends it.
  void open(std::string_view key, char bracket) {
    key_(key);
    out_ += bracket;
    first_ = true;
  }
  void open_item() {
    if (!first_) out_ += ", ";
    out_ += '{';
    first_ = true;
  }
  // One flag serves all nesting levels, because a closed mapping or list is itself an item of its
  // parent: whatever follows it there needs a comma.
  void close(char bracket) {
    out_ += bracket;
    first_ = false;
  }
  const std::string& error() const { return error_; }

 private:
  void key_(std::string_view key) {
    if (!first_) out_ += ", ";
    first_ = false;
    out_ += key;
    out_ += ": ";
  }

  std::string& out_;
  std::string error_;
  // True right after an opening bracket, when no comma is due. With two environments, open sets
  // it, the first item adds no comma, close clears it, and the second item starts with ", ".
  bool first_ = true;
};

// On failure `out` keeps the part already written, so the caller must drop it, as
// serialize_flow_entries does.
bool write_flow_entry(std::string& out, const ServiceConfigContract& entry,
                      const std::string& where, std::string& error) {
  FlowEntry flow(out);
  const auto failed = [&] {
    error = flow.error();
    return false;
  };
  out += '{';
  if (!flow.field("name", entry.name, where)) return failed();
  const bool pipeline = !entry.environments.empty();
  if ((!pipeline || !entry.qa_url.empty()) && !flow.field("qa_url", entry.qa_url, where)) {
    return failed();
  }
  if ((!pipeline || !entry.prod_url.empty()) && !flow.field("prod_url", entry.prod_url, where)) {
    return failed();
  }
  if (pipeline) {
    flow.open("environments", '[');
    for (std::size_t i = 0; i < entry.environments.size(); ++i) {
      const std::string environment = where + ".environments[" + std::to_string(i) + "]";
      flow.open_item();
      if (!flow.field("name", entry.environments[i].name, environment) ||
          !flow.field("url", entry.environments[i].url, environment)) {
        return failed();
      }
      flow.close('}');
    }
    flow.close(']');
  }
  flow.open("repository", '{');
  const std::string repository = where + ".repository";
  if (const auto* gitlab = std::get_if<GitlabRepositoryConfigContract>(&entry.repository)) {
    flow.raw_field("type", "gitlab");
    if (!flow.field("repository_url", gitlab->repository_url, repository)) return failed();
    flow.raw_field("project_id", std::to_string(gitlab->project_id));
  } else {
    const auto& github = std::get<GithubRepositoryConfigContract>(entry.repository);
    flow.raw_field("type", "github");
    if (!flow.field("repository_url", github.repository_url, repository) ||
        !flow.field("owner", github.owner, repository) ||
        !flow.field("project_name", github.project_name, repository)) {
      return failed();
    }
  }
  // Closes the repository; the entry's own brace, opened directly on `out`, is closed after it.
  flow.close('}');
  out += '}';
  return true;
}

}  // namespace

// Writes the entries with the writer's usual indentation, then shifts each line. With `indent` 4,
// "  - name: a" loses its two spaces and becomes "    - name: a"; the keys below move by the same
// amount.
tl::expected<std::string, std::string> serialize_block_entries(
    const std::vector<ServiceConfigContract>& entries, std::size_t indent,
    std::string_view line_break) {
  Writer writer(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!write_entry(writer, entries[i], "services[" + std::to_string(i) + "]")) {
      return tl::unexpected(writer.error());
    }
  }
  // Every line the writer makes starts with the two spaces of its own indentation.
  const std::string written = writer.take();
  const std::string margin(indent, ' ');
  std::string out;
  out.reserve(written.size() + written.size() / 16 * (indent + 1));
  std::size_t from = 0;
  while (from < written.size()) {
    // A '\n' is found each time, since every line ends with one and values hold none unescaped.
    const std::size_t end = written.find('\n', from);
    out += margin;
    // Leaves out the two leading spaces and the '\n': for "  - name: a" with `from` 0 and `end`
    // 11, it copies 9 characters from position 2.
    out.append(written, from + 2, end - from - 2);
    out += line_break;
    from = end + 1;
  }
  return out;
}

// Adds no brackets, and no entries give an empty string. The index in an error counts within
// `entries`, not within the list of the file.
tl::expected<std::string, std::string> serialize_flow_entries(
    const std::vector<ServiceConfigContract>& entries) {
  std::string out;
  std::string error;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += ", ";
    if (!write_flow_entry(out, entries[i], "services[" + std::to_string(i) + "]", error)) {
      return tl::unexpected(error);
    }
  }
  return out;
}

bool needs_quotes(std::string_view text) {
  if (text.empty() || is_reserved_word(text)) return true;
  // Indicators, white space at either end, and anything that starts like a number, a
  // date, .inf/.nan or a document marker.
  static constexpr std::string_view kRiskyFirst = "-?:,[]{}#&*!|>'\"%@`~+. \t0123456789";
  // The first character alone decides, so a harmless "1st" is quoted too.
  if (kRiskyFirst.find(text.front()) != std::string_view::npos) return true;
  const char last = text.back();
  if (last == ' ' || last == '\t' || last == ':') return true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (is_ascii_control(byte)) return true;
    switch (byte) {
      case ',':
      case '[':
      case ']':
      case '{':
      case '}':
        return true;
      case ':':
        if (text[i + 1] == ' ') return true;  // the last character was checked above
        break;
      case '#':
        if (text[i - 1] == ' ') return true;  // never the first character here
        break;
      default:
        break;
    }
  }
  return has_special_non_ascii(text);
}

tl::expected<std::string, std::string> serialize_services_config(
    const ServicesConfigContract& config) {
  // A bare `services:` would read back as null, so an empty list is spelled out.
  if (config.services.empty()) return std::string("services: []\n");
  Writer writer(config.services.size());
  writer.raw("services:\n");
  for (std::size_t i = 0; i < config.services.size(); ++i) {
    if (!write_entry(writer, config.services[i], "services[" + std::to_string(i) + "]")) {
      return tl::unexpected(writer.error());
    }
  }
  return writer.take();
}

}  // namespace verdrift::config
