#include "config/services_file_append.hpp"

#include <algorithm>

#include "config/services_config_parser.hpp"
#include "config/services_config_writer.hpp"
#include "config/yaml_event_stream.hpp"

namespace verdrift::config {

namespace {

// Where the list of services sits: the marks of its first and last events, or of the alias
// that stands for it.
struct ListPlace {
  YamlMark start;
  YamlMark end;
  bool empty = true;
  bool alias = false;
};

bool opens(YamlEventKind kind) {
  return kind == YamlEventKind::MappingStart || kind == YamlEventKind::SequenceStart;
}
bool closes(YamlEventKind kind) {
  return kind == YamlEventKind::MappingEnd || kind == YamlEventKind::SequenceEnd;
}

// Reads past the rest of a node whose first event was `first`.
bool skip_node(YamlEventStream& events, const YamlEvent& first) {
  if (!opens(first.kind)) return first.kind != YamlEventKind::StreamEnd;
  std::size_t depth = 1;
  while (depth > 0) {
    const YamlEvent event = events.next();
    if (event.kind == YamlEventKind::StreamEnd) return false;
    if (opens(event.kind)) ++depth;
    if (closes(event.kind)) --depth;
  }
  return true;
}

std::optional<ListPlace> find_services_list(std::string_view text) {
  YamlEventStream events(text);
  if (events.next().kind != YamlEventKind::DocumentStart) return std::nullopt;
  if (events.next().kind != YamlEventKind::MappingStart) return std::nullopt;
  for (;;) {
    const YamlEvent key = events.next();
    if (key.kind != YamlEventKind::Scalar) return std::nullopt;  // the end, or a complex key
    const bool services = key.value == "services";
    const YamlEvent value = events.next();
    if (!services) {
      if (!skip_node(events, value)) return std::nullopt;
      continue;
    }
    if (value.kind == YamlEventKind::Alias) return ListPlace{value.mark, value.mark, true, true};
    if (value.kind != YamlEventKind::SequenceStart) return std::nullopt;
    ListPlace place{value.mark, {}, true, false};
    for (;;) {
      const YamlEvent item = events.next();
      if (item.kind == YamlEventKind::SequenceEnd) {
        place.end = item.mark;
        return place;
      }
      place.empty = false;
      if (!skip_node(events, item)) return std::nullopt;
    }
  }
}

// The byte offset of a mark (one-based line and column, the column counted in characters).
std::optional<std::size_t> offset_of(std::string_view text, const YamlMark& mark) {
  std::size_t at = 0;
  for (std::size_t line = 1; line < mark.line; ++line) {
    const std::size_t end = text.find_first_of("\r\n", at);
    // The end of a text without a final line break is placed on the line after it.
    if (end == std::string_view::npos) {
      return line + 1 == mark.line && mark.column == 1 ? std::optional(text.size()) : std::nullopt;
    }
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  for (std::size_t column = 1; column < mark.column; ++column) {
    if (at >= text.size()) return std::nullopt;
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return at <= text.size() ? std::optional(at) : std::nullopt;
}

bool at_line_start(std::string_view text, std::size_t at) {
  return at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r';
}

std::optional<std::string> insert_block_entries(std::string_view text, const ListPlace& place,
                                                const std::vector<ServiceConfigContract>& added) {
  const auto end = offset_of(text, place.end);
  if (!end) return std::nullopt;
  const std::string_view line_break = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  auto entries = serialize_block_entries(added, place.start.column - 1, line_break);
  if (!entries) return std::nullopt;
  // The list ends where the next key (or the end of the text) starts; what stands between,
  // comments and blank lines, stays above the new entries.
  const std::size_t insert_at = std::min(*end, text.size());
  if (insert_at < text.size() && !at_line_start(text, insert_at)) return std::nullopt;
  std::string result(text.substr(0, insert_at));
  if (insert_at == text.size() && !text.empty() && text.back() != '\n') result += line_break;
  result += *entries;
  result.append(text.substr(insert_at));
  return result;
}

std::optional<std::string> insert_flow_entries(std::string_view text, const ListPlace& place,
                                               const std::vector<ServiceConfigContract>& added) {
  const auto end = offset_of(text, place.end);
  if (!end || *end >= text.size() || text[*end] != ']') return std::nullopt;
  auto entries = serialize_flow_entries(added);
  if (!entries) return std::nullopt;
  std::string result(text.substr(0, *end));
  // A trailing comma may already stand after the last item.
  const std::size_t last = result.find_last_not_of(" \t\r\n");
  if (!place.empty && (last == std::string::npos || result[last] != ',')) result += ", ";
  result += *entries;
  result.append(text.substr(*end));
  return result;
}

// The alias `*name` replaced by a flow list of every entry.
std::optional<std::string> replace_alias(std::string_view text, std::size_t star,
                                         const std::vector<ServiceConfigContract>& all) {
  const std::size_t end = std::min(text.find_first_of(" \t\r\n,[]{}", star + 1), text.size());
  auto entries = serialize_flow_entries(all);
  if (!entries) return std::nullopt;
  std::string result(text.substr(0, star));
  result += '[';
  result += *entries;
  result += ']';
  result.append(text.substr(end));
  return result;
}

}  // namespace

std::optional<AppendedText> with_services_appended(
    std::string_view text, const std::vector<ServiceConfigContract>& existing,
    const std::vector<ServiceConfigContract>& added) {
  const auto place = find_services_list(text);
  if (!place) return std::nullopt;
  const auto start = offset_of(text, place->start);
  if (!start || *start >= text.size()) return std::nullopt;
  std::vector<ServiceConfigContract> expected = existing;
  expected.insert(expected.end(), added.begin(), added.end());
  std::optional<std::string> result;
  if (place->alias && text[*start] == '*') {
    result = replace_alias(text, *start, expected);
  } else if (text[*start] == '-') {
    result = insert_block_entries(text, *place, added);
  } else if (text[*start] == '[') {
    result = insert_flow_entries(text, *place, added);
  }
  if (!result) return std::nullopt;
  // Whatever the text held that this reading did not foresee, the file must read back as the
  // old list and the new entries, and nothing else.
  auto reread = parse_services_config(*result);
  if (!reread || reread->services != expected) return std::nullopt;
  return AppendedText{std::move(*result), !place->alias};
}

}  // namespace verdrift::config
