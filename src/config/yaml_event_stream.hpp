#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace verdrift::config {

enum class YamlEventKind {
  DocumentStart,
  DocumentEnd,
  Scalar,
  SequenceStart,
  SequenceEnd,
  MappingStart,
  MappingEnd,
  Alias,
  StreamEnd,  // also after a syntax error, for good
};

// One-based, as shown to people.
struct YamlMark {
  std::size_t line = 0;
  std::size_t column = 0;
};

// A YAML text read piece by piece, so that it is never held whole.
struct YamlSource {
  // Fills `buffer` with up to `size` bytes and sets `filled` (0 at the end); false when the
  // reading failed, which ends the stream. The reason is the source's to keep.
  std::function<bool(char* buffer, std::size_t size, std::size_t& filled)> read;
  // About the text's size: aliases may replay this much.
  std::size_t size = 0;
  // The place of a byte offset, for errors in the text's characters.
  std::function<YamlMark(std::size_t offset)> locate;
};

// The recorded events of one anchored node.
struct YamlAnchoredNode {
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct YamlEvent {
  YamlEventKind kind = YamlEventKind::StreamEnd;
  YamlMark mark;
  std::string_view value;  // a scalar's text
  std::string_view tag;    // empty when the node has no explicit tag
  bool plain = false;      // a scalar written without quotes or block indicator
  YamlAnchoredNode alias;  // the node an alias names
};

// The events of a YAML text, one at a time. The views in an event stay valid until the next
// call. Anchored nodes are recorded (only while the parser is inside one, so a file without
// anchors costs nothing more) so that an alias can be replayed where its node is needed.
class YamlEventStream {
 public:
  explicit YamlEventStream(std::string_view text);
  explicit YamlEventStream(YamlSource source);
  ~YamlEventStream();
  YamlEventStream(const YamlEventStream&) = delete;
  YamlEventStream& operator=(const YamlEventStream&) = delete;

  YamlEvent next();

  // The next events are those of the aliased node. Replaying is limited to about the size of
  // the text itself, so nested aliases cannot blow a small file up.
  void enter_alias(const YamlEvent& alias);

  // The syntax error that ended the stream, with its place; empty while there is none.
  const std::string& error() const { return error_; }

 private:
  struct Recorded {
    YamlEventKind kind;
    bool plain;
    YamlMark mark;
    std::size_t value_begin;
    std::size_t value_size;
    std::size_t tag_size;  // the tag follows the value
    YamlAnchoredNode alias;
  };
  struct OpenAnchor {
    std::string name;
    std::size_t begin;
    std::size_t depth;
  };
  struct Replay {
    std::size_t next;
    std::size_t end;
  };
  struct Parser;

  YamlEvent parse();
  YamlEvent replayed(const Recorded& event) const;
  void record(const YamlEvent& event, std::string_view anchor);
  void fail(std::string message);

  YamlSource source_;
  std::unique_ptr<Parser> parser_;
  std::string error_;
  std::vector<Recorded> recorded_;
  std::string recorded_text_;
  std::vector<OpenAnchor> open_anchors_;
  std::size_t depth_ = 0;    // of the recorded events
  std::size_t nesting_ = 0;  // of all parsed events
  std::unordered_map<std::string, YamlAnchoredNode> anchors_;
  std::vector<Replay> replays_;
  std::size_t replay_budget_;
};

}  // namespace verdrift::config
