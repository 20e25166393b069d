/*
 * Pulls events from libyaml one at a time and lets the caller replay the node behind an alias.
 * next() serves the innermost replay first and turns to the parser only when no replay is left.
 * While an anchored node is open, parse() has record() copy its events, and anchors_ maps the
 * finished node's name to a half-open range of recorded_; enter_alias() pushes such a range as a
 * replay. Failures go through fail(), which drops parser and replays, so later calls give
 * StreamEnd.
 */
#include "config/yaml_event_stream.hpp"

#include <yaml.h>

#include <algorithm>
#include <utility>

#include "logging/excerpt.hpp"

namespace verdrift::config {

namespace {

// Replaying aliases may add at most this much on top of the text's own size.
constexpr std::size_t kReplaySlack = std::size_t{64} * 1024;

// The parser keeps a little state per open collection; a file of nothing but brackets
// would otherwise cost memory in proportion to its size.
constexpr std::size_t kMaxNesting = 256;

// libyaml counts lines and columns from zero.
YamlMark mark_of(const yaml_mark_t& mark) { return {mark.line + 1, mark.column + 1}; }

// libyaml leaves an absent anchor or tag null, which becomes an empty view here.
std::string_view text_of(const yaml_char_t* text) {
  return text == nullptr ? std::string_view()
                         : std::string_view(reinterpret_cast<const char*>(text));
}

// The reader (bad characters) reports a byte offset rather than a place.
YamlMark mark_at(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  const std::size_t line_start = before.rfind('\n');
  const auto line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t column =
      line_start == std::string_view::npos ? before.size() : before.size() - line_start - 1;
  return {line + 1, column + 1};
}

std::string at(const YamlMark& mark) {
  return " at line " + std::to_string(mark.line) + ", column " + std::to_string(mark.column);
}

std::string at(const yaml_mark_t& mark) { return at(mark_of(mark)); }

std::string syntax_error(const yaml_parser_t& parser, const YamlSource& source) {
  std::string message = parser.problem != nullptr ? parser.problem : "unreadable YAML";
  if (parser.error == YAML_READER_ERROR) {
    return message + at(source.locate(parser.problem_offset));
  }
  message += at(parser.problem_mark);
  if (parser.context != nullptr) {
    message += " (" + std::string(parser.context) + at(parser.context_mark) + ")";
  }
  return message;
}

YamlSource source_over(std::string_view text) {
  // Both functions hold a view, not a copy, so the text must outlive the stream. At the end
  // `filled` becomes 0, which libyaml takes as the end of input.
  return {
      [text, offset = std::size_t{0}](char* buffer, std::size_t size, std::size_t& filled) mutable {
        filled = std::min(size, text.size() - offset);
        std::copy_n(text.data() + offset, filled, buffer);
        offset += filled;
        return true;
      },
      text.size(), [text](std::size_t offset) { return mark_at(text, offset); }};
}

}  // namespace

struct YamlEventStream::Parser {
  explicit Parser(YamlSource& source) {
    yaml_parser_initialize(&parser);
    yaml_parser_set_encoding(&parser, YAML_UTF8_ENCODING);
    // libyaml keeps this bare pointer and reads through it during later parse calls, so the source
    // must stay at its address for as long as the parser lives.
    yaml_parser_set_input(&parser, &Parser::read, &source);
  }
  ~Parser() {
    if (holds_event) yaml_event_delete(&event);
    yaml_parser_delete(&parser);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // The next event, or nothing after a syntax error.
  const yaml_event_t* parse() {
    // Frees the strings that the previous event's views point into, so those views last only until
    // this call. After a failed parse there is no event to free, which holds_event records.
    if (holds_event) yaml_event_delete(&event);
    holds_event = yaml_parser_parse(&parser, &event) != 0;
    return holds_event ? &event : nullptr;
  }

  static int read(void* data, unsigned char* buffer, std::size_t size, std::size_t* size_read) {
    auto& source = *static_cast<YamlSource*>(data);
    return source.read(reinterpret_cast<char*>(buffer), size, *size_read) ? 1 : 0;
  }

  yaml_parser_t parser{};
  yaml_event_t event{};
  bool holds_event = false;
};

YamlEventStream::YamlEventStream(std::string_view text) : YamlEventStream(source_over(text)) {}

// The parser gets the member source_, not the moved-from parameter. Since source_ is declared
// before parser_, it is built first and destroyed last. The budget is one total for the whole
// stream, not one per alias.
YamlEventStream::YamlEventStream(YamlSource source)
    : source_(std::move(source)),
      parser_(std::make_unique<Parser>(source_)),
      replay_budget_(source_.size + kReplaySlack) {}

YamlEventStream::~YamlEventStream() = default;

YamlEvent YamlEventStream::next() {
  // Entering an alias met during a replay puts a second replay on top; once that runs out it is
  // popped and the outer one goes on after the alias, as its index has already moved.
  while (!replays_.empty()) {
    Replay& replay = replays_.back();
    if (replay.next == replay.end) {
      replays_.pop_back();
      continue;
    }
    return replayed(recorded_[replay.next++]);
  }
  return parse();
}

void YamlEventStream::enter_alias(const YamlEvent& alias) {
  const auto& [begin, end] = alias.alias;
  const std::size_t text_begin = recorded_[begin].value_begin;
  // A recorded range holds at least one event, so end - 1 is valid.
  const Recorded& last = recorded_[end - 1];
  // Counts events plus their value and tag bytes. For `&a [x, yy]` that is 4 events (start, two
  // scalars, end) and 3 bytes, so each replay costs 7.
  const std::size_t cost =
      (end - begin) + (last.value_begin + last.value_size + last.tag_size - text_begin);
  if (cost > replay_budget_) {
    fail("aliases repeat more than the text holds at line " + std::to_string(alias.mark.line) +
         ", column " + std::to_string(alias.mark.column));
    return;
  }
  replay_budget_ -= cost;
  replays_.push_back({begin, end});
}

YamlEvent YamlEventStream::parse() {
  // Without a parser, after the end or a failure, the default event is StreamEnd.
  if (!parser_) return {};
  for (;;) {
    const yaml_event_t* event = parser_->parse();
    if (event == nullptr) {
      fail(syntax_error(parser_->parser, source_));
      return {};
    }
    YamlEvent out;
    out.mark = mark_of(event->start_mark);
    std::string_view anchor;
    switch (event->type) {
      case YAML_STREAM_START_EVENT:
        continue;
      case YAML_NO_EVENT:
      case YAML_STREAM_END_EVENT:
        parser_.reset();
        return out;
      case YAML_DOCUMENT_START_EVENT:
        out.kind = YamlEventKind::DocumentStart;
        break;
      case YAML_DOCUMENT_END_EVENT:
        out.kind = YamlEventKind::DocumentEnd;
        // Anchors belong to their document.
        anchors_.clear();
        break;
      case YAML_ALIAS_EVENT: {
        const std::string name(text_of(event->data.alias.anchor));
        // A name is entered only when its node is complete, so `&a [*a]` fails here unless an
        // earlier node of the document had that name. A node can thus never replay itself without
        // end.
        const auto found = anchors_.find(name);
        if (found == anchors_.end()) {
          fail("unknown anchor `" + logging::excerpt(name) + "`" + at(event->start_mark));
          return {};
        }
        out.kind = YamlEventKind::Alias;
        out.alias = found->second;
        break;
      }
      case YAML_SCALAR_EVENT: {
        const auto& scalar = event->data.scalar;
        out.kind = YamlEventKind::Scalar;
        // The length is taken from libyaml because a quoted scalar may contain a null byte.
        out.value = std::string_view(reinterpret_cast<const char*>(scalar.value), scalar.length);
        out.tag = text_of(scalar.tag);
        out.plain = scalar.style == YAML_PLAIN_SCALAR_STYLE;
        anchor = text_of(scalar.anchor);
        break;
      }
      case YAML_SEQUENCE_START_EVENT:
        out.kind = YamlEventKind::SequenceStart;
        out.tag = text_of(event->data.sequence_start.tag);
        anchor = text_of(event->data.sequence_start.anchor);
        break;
      case YAML_SEQUENCE_END_EVENT:
        out.kind = YamlEventKind::SequenceEnd;
        break;
      case YAML_MAPPING_START_EVENT:
        out.kind = YamlEventKind::MappingStart;
        out.tag = text_of(event->data.mapping_start.tag);
        anchor = text_of(event->data.mapping_start.anchor);
        break;
      case YAML_MAPPING_END_EVENT:
        out.kind = YamlEventKind::MappingEnd;
        break;
    }
    if (out.kind == YamlEventKind::SequenceStart || out.kind == YamlEventKind::MappingStart) {
      // Counts parsed collections only; replayed ones do not pass through here and are bounded by
      // the budget instead.
      if (++nesting_ > kMaxNesting) {
        fail("nested deeper than " + std::to_string(kMaxNesting) + " levels" +
             at(event->start_mark));
        return {};
      }
    } else if (out.kind == YamlEventKind::SequenceEnd || out.kind == YamlEventKind::MappingEnd) {
      --nesting_;
    }
    // Records a node with an anchor of its own and everything inside a node whose anchor is still
    // open.
    if (!anchor.empty() || !open_anchors_.empty()) record(out, anchor);
    return out;
  }
}

// The views point into recorded_text_, which may move when a later parsed event is recorded, so
// they too last only until the next call.
YamlEvent YamlEventStream::replayed(const Recorded& event) const {
  YamlEvent out;
  out.kind = event.kind;
  out.mark = event.mark;
  out.plain = event.plain;
  out.value = std::string_view(recorded_text_).substr(event.value_begin, event.value_size);
  out.tag =
      std::string_view(recorded_text_).substr(event.value_begin + event.value_size, event.tag_size);
  out.alias = event.alias;
  return out;
}

// Offsets are stored rather than views because recorded_text_ may move as it grows. The tag is put
// right behind the value, where replayed() looks for it.
void YamlEventStream::record(const YamlEvent& event, std::string_view anchor) {
  const std::size_t index = recorded_.size();
  recorded_.push_back({event.kind, event.plain, event.mark, recorded_text_.size(),
                       event.value.size(), event.tag.size(), event.alias});
  recorded_text_ += event.value;
  recorded_text_ += event.tag;

  const bool starts =
      event.kind == YamlEventKind::SequenceStart || event.kind == YamlEventKind::MappingStart;
  const bool ends =
      event.kind == YamlEventKind::SequenceEnd || event.kind == YamlEventKind::MappingEnd;
  if (starts) {
    // Raised before the anchor is stored and lowered after its end is matched, so both see the
    // same depth. In `&a [&b [x]]`, a opens at 1 and b at 2; the first end closes b and the second
    // closes a.
    ++depth_;
    if (!anchor.empty()) open_anchors_.push_back({std::string(anchor), index, depth_});
  } else if (ends) {
    if (!open_anchors_.empty() && open_anchors_.back().depth == depth_) {
      // The range includes the end event, hence index + 1. A name used again in the document
      // replaces the earlier node for the aliases that follow.
      anchors_[std::move(open_anchors_.back().name)] = {open_anchors_.back().begin, index + 1};
      open_anchors_.pop_back();
    }
    --depth_;
  } else if (!anchor.empty()) {
    anchors_[std::string(anchor)] = {index, index + 1};
  }
  if (open_anchors_.empty()) depth_ = 0;
}

// Keeps the first message only. Dropping the parser also frees the current event, so messages are
// built before this call and parse() returns an empty event after it.
void YamlEventStream::fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
  parser_.reset();
  replays_.clear();
}

}  // namespace verdrift::config
