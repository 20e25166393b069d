/*
 * Decodes a services configuration from YAML events into entries, handed one at a time to a sink.
 * Control runs downwards from document to root mapping, entry list, entry, and then its repository
 * and environments, while each level reads its own node to the end from the one shared event
 * stream. Scalars are copied out of short-lived events and checked once their mapping is complete,
 * so keys can stand in any order. Errors travel back up as text, and one found early is held until
 * the reading is done.
 */
#include "config/services_config_parser.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "config/yaml_event_stream.hpp"
#include "logging/excerpt.hpp"

namespace verdrift::config {

namespace {

// The parser hands out events; everything the format forbids (repeated keys, quoted numbers,
// tags, several documents) is checked here. Every function reads its whole node, also after
// a breach, so the stream stays in step and a later syntax error still wins.

template <class T>
using Result = tl::expected<T, std::string>;

// What `!!str` stands for in YAML, so a value tagged that way still counts as text.
constexpr std::string_view kStringTag = "tag:yaml.org,2002:str";

std::string at(YamlMark mark) {
  return " at line " + std::to_string(mark.line) + ", column " + std::to_string(mark.column);
}

// Where a node stands ("services[3].repository.type"), spelled out only for an error.
struct Place {
  static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

  // These views are given string literals, so a place costs no allocation while nothing is wrong;
  // a view of a temporary string would dangle by the time text() runs.
  std::string_view outside;  // "configuration" or "services", outside any entry
  std::size_t entry = 0;
  std::string_view inner;  // within the entry: "", ".repository" or ".environments"
  std::size_t inner_index = kNoIndex;
  std::string_view key;

  static Place outside_entries(std::string_view name) { return {name, 0, {}, kNoIndex, {}}; }
  static Place of_entry(std::size_t index, std::string_view inner = {},
                        std::size_t inner_index = kNoIndex) {
    return {{}, index, inner, inner_index, {}};
  }
  Place at_key(std::string_view name) const { return {outside, entry, inner, inner_index, name}; }

  // For example, of_entry(3, ".environments", 1).at_key("name") gives
  // `services[3].environments[1].name`. A set `outside` takes the place of the entry part.
  std::string text() const {
    std::string out = !outside.empty()
                          ? std::string(outside)
                          : "services[" + std::to_string(entry) + "]" + std::string(inner);
    if (inner_index != kNoIndex) out += "[" + std::to_string(inner_index) + "]";
    if (!key.empty()) out += "." + std::string(key);
    return out;
  }
};

std::string describe(const Place& place, std::string_view what, YamlMark mark) {
  return place.text() + ": " + std::string(what) + at(mark);
}

tl::unexpected<std::string> failure(const Place& place, std::string_view what, YamlMark mark) {
  return tl::unexpected(describe(place, what, mark));
}

// Quotes or a tag keep a scalar from being null even when it spells one: `~` and a bare `name:`
// are null, `"~"` is not.
bool is_null(const YamlEvent& scalar) {
  if (!scalar.plain || !scalar.tag.empty()) return false;
  const std::string_view v = scalar.value;
  return v.empty() || v == "~" || v == "null" || v == "Null" || v == "NULL";
}

// A node kept until its mapping has been read whole: scalars with their text and tag, other
// nodes only as what they are.
struct Value {
  enum class Kind { Null, Scalar, Sequence, Mapping };
  Kind kind = Kind::Null;
  std::string text;
  std::string tag;  // "?" for a plain scalar, "!" for a quoted one, when not tagged
  YamlMark mark;
};

// Numbers and booleans are not told apart from text here: a plain `name: 123` has the tag `?` and
// is read as the text 123.
bool is_text_tag(std::string_view tag) { return tag == "?" || tag == "!" || tag == kStringTag; }

std::string kind_of(const Value& value) {
  switch (value.kind) {
    case Value::Kind::Null:
      return "null";
    case Value::Kind::Sequence:
      return "a sequence";
    case Value::Kind::Mapping:
      return "a mapping";
    case Value::Kind::Scalar:
      break;
  }
  return "`" + logging::excerpt(value.text) + "`";
}

// Null is a kind of its own, so a key with nothing after it fails here, while `""` passes as empty
// text.
Result<std::string> text(Value&& value, const Place& place) {
  if (value.kind != Value::Kind::Scalar) {
    return failure(place, "expected text, found " + kind_of(value), value.mark);
  }
  if (!is_text_tag(value.tag)) {
    return failure(place,
                   "expected text, found a value tagged `" + logging::excerpt(value.tag) + "`",
                   value.mark);
  }
  return std::move(value.text);
}

// A plain integer scalar: decimal, or 0x / 0o prefixed. Decimal with a leading zero is
// refused because YAML 1.1 readers take it for octal.
Result<std::uint64_t> unsigned_integer(const Value& value, const Place& place) {
  const std::string expected = "expected an unsigned 64-bit integer, found ";
  if (value.kind != Value::Kind::Scalar) {
    return failure(place, expected + kind_of(value), value.mark);
  }
  if (value.tag != "?") {
    return failure(
        place, expected + (value.tag == "!" ? "quoted text " : "a tagged value ") + kind_of(value),
        value.mark);
  }
  std::string_view digits = value.text;
  // std::from_chars takes no leading plus, so one is dropped; `++5` still fails at the second.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int base = 10;
  // `0x1F` is read as 1F in base 16, giving 31, and `0o17` gives 15. A bare `0x` is too short for
  // this branch and is refused by the next, while a single `0` matches neither and is read as
  // decimal.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'o')) {
    base = digits[1] == 'x' ? 16 : 8;
    digits.remove_prefix(2);
  } else if (digits.size() > 1 && digits[0] == '0') {
    return failure(place, expected + kind_of(value) + " (ambiguous leading zero)", value.mark);
  }
  std::uint64_t number = 0;
  const char* end = digits.data() + digits.size();
  const auto [last, error] = std::from_chars(digits.data(), end, number, base);
  if (error == std::errc::result_out_of_range) {
    return failure(place, kind_of(value) + " does not fit an unsigned 64-bit integer", value.mark);
  }
  // from_chars stops at the first character that is no digit, so `12a` shows as last != end. A
  // minus sign is no digit for an unsigned type, which refuses `-5`; a lone `+` leaves nothing to
  // read.
  if (digits.empty() || error != std::errc() || last != end) {
    return failure(place, expected + kind_of(value), value.mark);
  }
  return number;
}

// The keys of one mapping so far. Mappings of this format hold a handful of keys, kept in
// place without allocating; a long hand-made one moves to a hash set.
class KeysSeen {
 public:
  // False when the key was there already.
  bool insert(std::string_view key) {
    // An empty `many_` means the array is in use. The ninth key finds the array full, copies its
    // eight keys into the set and is looked up there, as are all later ones; `few_` is not read
    // again.
    if (many_.empty() && count_ < few_.size()) {
      const auto end = few_.begin() + static_cast<std::ptrdiff_t>(count_);
      if (std::find(few_.begin(), end, key) != end) return false;
      few_[count_++] = key;
      return true;
    }
    if (many_.empty()) many_.insert(few_.begin(), few_.end());
    return many_.emplace(key).second;
  }

 private:
  std::array<std::string, 8> few_;
  std::size_t count_ = 0;
  std::unordered_set<std::string> many_;
};

// A mapping whose values are read once the whole mapping is known, as the format lets keys
// stand in any order.
template <std::size_t N>
struct KnownKeys {
  std::array<std::string_view, N> names;
  // values[i] belongs to names[i]. No value means the key was absent, which differs from a key
  // present with a null.
  std::array<std::optional<Value>, N> values;

  std::optional<std::size_t> index_of(std::string_view key) const {
    for (std::size_t i = 0; i < N; ++i) {
      if (names[i] == key) return i;
    }
    return std::nullopt;
  }
};

class Decoder {
 public:
  Decoder(YamlEventStream& events, const ServiceEntrySink& take) : events_(events), take_(take) {}

  // The first event of the next node, aliases followed.
  YamlEvent node() {
    YamlEvent event = events_.next();
    if (event.kind == YamlEventKind::Alias) {
      // One step is enough: in YAML an alias cannot itself carry an anchor, so it cannot lead to
      // another alias.
      events_.enter_alias(event);
      event = events_.next();
    }
    return event;
  }

  // Reads the rest of a node without looking at it; aliases in it are not followed.
  void skip(const YamlEvent& start) {
    if (start.kind != YamlEventKind::SequenceStart && start.kind != YamlEventKind::MappingStart) {
      return;
    }
    // Starts at 1 for the start event already read: `[a, {b: c}]` goes 1, 2, 1, 0.
    for (std::size_t depth = 1; depth > 0;) {
      switch (events_.next().kind) {
        case YamlEventKind::SequenceStart:
        case YamlEventKind::MappingStart:
          ++depth;
          break;
        case YamlEventKind::SequenceEnd:
        case YamlEventKind::MappingEnd:
          --depth;
          break;
        // Input that breaks off inside the node has no matching end events. The callers' loops
        // then ask again, so they rely on next() answering StreamEnd once more.
        case YamlEventKind::StreamEnd:
          return;
        default:
          break;
      }
    }
  }

  // Null comes back as a default Value that keeps only its mark. For a sequence or mapping the
  // contents are dropped, since callers want them just to name what they found; skip() still reads
  // them to keep the stream in step.
  Value capture(const YamlEvent& start) {
    Value value;
    value.mark = start.mark;
    if (start.kind == YamlEventKind::Scalar) {
      if (is_null(start)) return value;
      value.kind = Value::Kind::Scalar;
      value.text = start.value;
      value.tag = !start.tag.empty() ? start.tag : (start.plain ? "?" : "!");
    } else if (start.kind == YamlEventKind::SequenceStart) {
      value.kind = Value::Kind::Sequence;
    } else if (start.kind == YamlEventKind::MappingStart) {
      value.kind = Value::Kind::Mapping;
    }
    skip(start);
    return value;
  }

  // Hands each pair with a text key to `on_pair(key, value_start)`, which reads the value.
  // Pairs with other keys can never be ours and are passed over. Returns the first key given
  // twice, as an error.
  template <class OnPair>
  std::optional<std::string> pairs(const Place& place, OnPair on_pair) {
    KeysSeen seen;
    std::optional<std::string> repeated;
    for (;;) {
      const YamlEvent key = node();
      if (key.kind == YamlEventKind::MappingEnd || key.kind == YamlEventKind::StreamEnd) {
        return repeated;
      }
      if (key.kind != YamlEventKind::Scalar || is_null(key)) {
        // Both halves of the pair are read, or the value would be taken for the next key.
        skip(key);
        skip(node());
        continue;
      }
      const std::string name(key.value);  // the event's text ends with the next event
      if (!seen.insert(name)) {
        // Later repeats do not replace the first one's message, and reading goes on to the
        // mapping's end.
        if (!repeated) {
          repeated = describe(place, "duplicate key `" + logging::excerpt(name) + "`", key.mark);
        }
        skip(node());
        continue;
      }
      // `on_pair` must consume the whole value, by capture, skip or a reader of its own; whatever
      // it left would be read as further keys.
      on_pair(name, node());
    }
  }

  // Keeps the values of known keys and reads past the others. A missing or ill-typed value is left
  // for the caller to report; the result is only the repeated-key error.
  template <std::size_t N>
  std::optional<std::string> read_known(const Place& place, KnownKeys<N>& keys) {
    return pairs(place, [&](std::string_view key, const YamlEvent& value) {
      if (const auto index = keys.index_of(key)) {
        keys.values[*index] = capture(value);
      } else {
        skip(value);
      }
    });
  }

  Result<void> root(const YamlEvent& start) {
    const Place place = Place::outside_entries("configuration");
    if (start.kind != YamlEventKind::MappingStart) {
      return failure(place, "expected a mapping, found " + kind_of(capture(start)), start.mark);
    }
    // Held back until the mapping has ended, because a repeated key takes precedence over a
    // failure inside the list. Empty means the key never came.
    std::optional<Result<void>> services;
    const auto repeated = pairs(place, [&](std::string_view key, const YamlEvent& value) {
      if (key == "services") {
        services = service_list(value);
      } else {
        skip(value);
      }
    });
    if (repeated) return tl::unexpected(*repeated);
    if (!services) return failure(place, "missing key `services`", start.mark);
    return *services;
  }

 private:
  // Hands each entry of the sequence at `start` to `on_entry(entry_start, position)`, which
  // reads it; once one fails, the rest are passed over and that failure is the result.
  template <class OnEntry>
  Result<void> each_entry(const Place& place, const YamlEvent& start, OnEntry on_entry) {
    if (start.kind != YamlEventKind::SequenceStart) {
      return failure(place, "expected a sequence, found " + kind_of(capture(start)), start.mark);
    }
    std::optional<std::string> broken;
    for (std::size_t position = 0;; ++position) {
      const YamlEvent entry = node();
      if (entry.kind == YamlEventKind::SequenceEnd || entry.kind == YamlEventKind::StreamEnd) {
        break;
      }
      // The loop goes on to the sequence's end instead of returning, as the enclosing mapping
      // continues from there.
      if (broken) {
        skip(entry);
        continue;
      }
      if (Result<void> read = on_entry(entry, position); !read) broken = std::move(read.error());
    }
    if (broken) return tl::unexpected(std::move(*broken));
    return {};
  }

  // Each entry goes to `take_` once read; after a failure, the entries taken are void.
  Result<void> service_list(const YamlEvent& start) {
    return each_entry(Place::outside_entries("services"), start,
                      [&](const YamlEvent& entry, std::size_t index) -> Result<void> {
                        auto read = service_entry(entry, index);
                        if (!read) return tl::unexpected(std::move(read.error()));
                        take_(std::move(*read));
                        return {};
                      });
  }

  Result<ServiceConfigContract> service_entry(const YamlEvent& start, std::size_t index) {
    const Place place = Place::of_entry(index);
    if (start.kind != YamlEventKind::MappingStart) {
      return failure(place, "expected a mapping, found " + kind_of(capture(start)), start.mark);
    }
    // Positions in `keys.names`, so both lists must keep the same order; the url array below also
    // counts on kProdUrl directly following kQaUrl.
    enum Key : std::size_t { kName, kQaUrl, kProdUrl };
    KnownKeys<3> keys{{"name", "qa_url", "prod_url"}, {}};
    // The outer optional tells whether the key came, the inner result whether its value was good.
    std::optional<Result<RepositoryConfigContract>> repo;
    std::optional<Result<std::vector<EnvironmentConfigContract>>> environments;
    const auto repeated = pairs(place, [&](std::string_view key, const YamlEvent& value) {
      if (key == "repository") {
        repo = repository(value, index);
      } else if (key == "environments") {
        environments = environment_list(value, index);
      } else if (const auto known = keys.index_of(key)) {
        keys.values[*known] = capture(value);
      } else {
        skip(value);
      }
    });
    // The breaches of an entry are reported in this fixed order, whatever the order in the file:
    // repeated key, name, environments, urls, repository.
    if (repeated) return tl::unexpected(*repeated);
    auto name = required_text(keys, kName, place, start.mark);
    if (!name) return tl::unexpected(std::move(name.error()));
    if (environments && !*environments) return tl::unexpected(std::move(environments->error()));
    // Beside a pipeline the two urls may be left out.
    std::array<std::string, 2> urls;
    for (const Key key : {kQaUrl, kProdUrl}) {
      // Only an absent key is let off. One present with a null still goes to required_text and
      // fails, and without `environments` so does an absent one.
      if (environments && !keys.values[key]) continue;
      auto read = required_text(keys, key, place, start.mark);
      if (!read) return tl::unexpected(std::move(read.error()));
      urls[key - kQaUrl] = std::move(*read);
    }
    if (!repo) return failure(place, "missing key `repository`", start.mark);
    if (!*repo) return tl::unexpected(std::move(repo->error()));
    ServiceConfigContract entry{std::move(*name), std::move(urls[0]), std::move(urls[1]),
                                std::move(**repo)};
    if (environments) {
      entry.environments = std::move(**environments);
      for (const Key key : {kQaUrl, kProdUrl}) {
        // required_text has moved the text out but left the optional filled and the mark in place,
        // so both presence and position can still be read here.
        if (!keys.values[key]) continue;
        const std::string& url = key == kQaUrl ? entry.qa_url : entry.prod_url;
        // With environment urls A and B, a `qa_url` of B passes and C is refused; the texts are
        // compared exactly, so a trailing slash counts.
        const bool matches =
            std::any_of(entry.environments.begin(), entry.environments.end(),
                        [&](const EnvironmentConfigContract& e) { return e.url == url; });
        if (!matches) {
          return failure(place.at_key(keys.names[key]),
                         "service `" + logging::excerpt(entry.name) +
                             "`: not the url of any of its environments",
                         keys.values[key]->mark);
        }
      }
    }
    return entry;
  }

  // At least two, in promotion order, each name once.
  Result<std::vector<EnvironmentConfigContract>> environment_list(const YamlEvent& start,
                                                                  std::size_t index) {
    const Place place = Place::of_entry(index).at_key("environments");
    std::vector<EnvironmentConfigContract> environments;
    auto read_all =
        each_entry(place, start, [&](const YamlEvent& entry, std::size_t position) -> Result<void> {
          auto read = environment(entry, index, position);
          if (!read) return tl::unexpected(std::move(read.error()));
          const bool repeated =
              std::any_of(environments.begin(), environments.end(),
                          [&](const EnvironmentConfigContract& e) { return e.name == read->name; });
          if (repeated) {
            // The place names the key, but the position is that of the environment's mapping, as
            // the read result no longer holds the mark of its name.
            return failure(Place::of_entry(index, ".environments", position).at_key("name"),
                           "duplicate environment name `" + logging::excerpt(read->name) + "`",
                           entry.mark);
          }
          environments.push_back(std::move(*read));
          return {};
        });
    if (!read_all) return tl::unexpected(std::move(read_all.error()));
    // Tested after the entries, so a broken entry is reported before a short list; an empty
    // sequence gives `found 0`.
    if (environments.size() < 2) {
      return failure(
          place, "expected at least two environments, found " + std::to_string(environments.size()),
          start.mark);
    }
    return environments;
  }

  Result<EnvironmentConfigContract> environment(const YamlEvent& start, std::size_t index,
                                                std::size_t position) {
    const Place place = Place::of_entry(index, ".environments", position);
    if (start.kind != YamlEventKind::MappingStart) {
      return failure(place, "expected a mapping, found " + kind_of(capture(start)), start.mark);
    }
    KnownKeys<2> keys{{"name", "url"}, {}};
    if (auto repeated = read_known(place, keys)) return tl::unexpected(std::move(*repeated));
    auto name = required_text(keys, 0, place, start.mark);
    if (!name) return tl::unexpected(std::move(name.error()));
    auto url = required_text(keys, 1, place, start.mark);
    if (!url) return tl::unexpected(std::move(url.error()));
    return EnvironmentConfigContract{std::move(*name), std::move(*url)};
  }

  Result<RepositoryConfigContract> repository(const YamlEvent& start, std::size_t index) {
    const Place place = Place::of_entry(index, ".repository");
    if (start.kind != YamlEventKind::MappingStart) {
      return failure(place, "expected a mapping, found " + kind_of(capture(start)), start.mark);
    }
    enum Key : std::size_t { kType, kUrl, kProjectId, kOwner, kProjectName };
    KnownKeys<5> keys{{"type", "repository_url", "project_id", "owner", "project_name"}, {}};
    // All five keys are captured before `type` is looked at, since it may stand last.
    if (auto repeated = read_known(place, keys)) return tl::unexpected(std::move(*repeated));

    const auto& type = keys.values[kType];
    if (!type) return failure(place, "missing key `type`", start.mark);
    // The match is exact: `GitLab`, a null or a nested mapping is refused as an unknown variant.
    const bool known = type->kind == Value::Kind::Scalar && is_text_tag(type->tag) &&
                       (type->text == "gitlab" || type->text == "github");
    if (!known) {
      return failure(place.at_key("type"),
                     "unknown variant " + kind_of(*type) + ", expected `gitlab` or `github`",
                     type->mark);
    }
    auto url = required_text(keys, kUrl, place, start.mark);
    if (!url) return tl::unexpected(std::move(url.error()));
    // Only the keys of the chosen variant are demanded. Those of the other are left unchecked, so
    // a gitlab entry that also has `owner` is accepted.
    if (type->text == "gitlab") {
      auto& id_value = keys.values[kProjectId];
      if (!id_value) return failure(place, "missing key `project_id`", start.mark);
      auto id = unsigned_integer(*id_value, place.at_key("project_id"));
      if (!id) return tl::unexpected(std::move(id.error()));
      return GitlabRepositoryConfigContract{std::move(*url), *id};
    }
    auto owner = required_text(keys, kOwner, place, start.mark);
    if (!owner) return tl::unexpected(std::move(owner.error()));
    auto project_name = required_text(keys, kProjectName, place, start.mark);
    if (!project_name) return tl::unexpected(std::move(project_name.error()));
    return GithubRepositoryConfigContract{std::move(*url), std::move(*owner),
                                          std::move(*project_name)};
  }

  // Moves the text out, so it may be called once per key. A missing key has no position of its
  // own, so the error points at the start of the mapping.
  template <std::size_t N>
  static Result<std::string> required_text(KnownKeys<N>& keys, std::size_t index,
                                           const Place& place, YamlMark mapping) {
    const std::string_view key = keys.names[index];
    if (!keys.values[index]) {
      return failure(place, "missing key `" + std::string(key) + "`", mapping);
    }
    return text(std::move(*keys.values[index]), place.at_key(key));
  }

  // Both are references: the stream and the sink must outlive the decoder, as the arguments of
  // `parse` do.
  YamlEventStream& events_;
  const ServiceEntrySink& take_;
};

tl::expected<void, std::string> parse(YamlEventStream& events, const ServiceEntrySink& take) {
  Decoder decoder(events, take);
  std::size_t documents = 0;
  std::optional<Result<void>> config;
  for (YamlEvent event = events.next(); event.kind != YamlEventKind::StreamEnd;
       event = events.next()) {
    if (event.kind != YamlEventKind::DocumentStart) continue;
    ++documents;
    const YamlEvent root = decoder.node();
    if (documents == 1) {
      config = decoder.root(root);
    } else {
      // Later documents are read through only to count them and to reach any syntax error.
      decoder.skip(root);
    }
  }
  // The stream's error goes first, since broken input also cuts nodes short and would otherwise
  // show up as, say, a missing key.
  if (!events.error().empty()) return tl::unexpected(events.error());
  if (documents != 1) {
    return tl::unexpected("expected exactly one YAML document, found " + std::to_string(documents));
  }
  return *config;
}

}  // namespace

// Collects the entries in a local list, which is dropped whole on an error, so no partial
// configuration gets out.
tl::expected<ServicesConfigContract, std::string> parse_services_config(std::string_view text) {
  YamlEventStream events(text);
  ServicesConfigContract config;
  auto parsed = parse(
      events, [&](ServiceConfigContract entry) { config.services.push_back(std::move(entry)); });
  if (!parsed) return tl::unexpected(std::move(parsed.error()));
  return config;
}

// Entries reach `take` while later input is still unread, so an error can follow entries already
// handed over, for example when a second document turns up.
tl::expected<void, std::string> parse_services_config(YamlSource source,
                                                      const ServiceEntrySink& take) {
  YamlEventStream events(std::move(source));
  return parse(events, take);
}

}  // namespace verdrift::config
