#include "client/common/json_list_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verdrift::client {
namespace {

using State = JsonListStream::State;

struct Read {
  std::vector<std::string> elements;
  State state;
  std::string skeleton;
};

constexpr std::size_t kMaxKept = 100;

Read read_in_pieces(const std::string& text, std::size_t piece_size, std::size_t cap = 3) {
  Read read;
  JsonListStream stream("commits", cap, kMaxKept,
                        [&](std::string_view element) { read.elements.emplace_back(element); });
  for (std::size_t at = 0; at < text.size() && stream.feed(text.substr(at, piece_size));
       at += piece_size) {
  }
  read.state = stream.state();
  read.skeleton = stream.skeleton();
  return read;
}

TEST(JsonListStream, HandsOverEachElementAndKeepsOnlyTheTextAroundTheListWhateverThePieces) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> elements;
    State state;
    std::string skeleton;
  };
  const std::vector<Case> cases = {
      {"the list ends within the cap",
       R"({"commit": null, "commits": [{"a": 1}, {"a": [2]}], "diffs": [1]})",
       {R"({"a": 1})", R"({"a": [2]})"},
       State::ListEnded,
       R"({"commit": null, "commits": []})"},
      {"exactly the cap",
       R"({"commits":[{"a":1},{"a":2},{"a":3}]})",
       {R"({"a":1})", R"({"a":2})", R"({"a":3})"},
       State::ListEnded,
       R"({"commits":[]})"},
      {"one past the cap",
       R"({"commits": [{"a": 1}, {"a": 2}, {"a": 3}, {"a": 4}], "x": 0})",
       {R"({"a": 1})", R"({"a": 2})", R"({"a": 3})"},
       State::CapPassed,
       R"({"commits": [)"
       "]}"},
      {"brackets, quotes and the key inside strings and nested values",
       R"({"commit": {"commits": [1, 2, 3, 4]}, "t": "\"commits\": [", "commits" : )"
       R"([{"title": "]}\"{[", "commits": [9, 9, 9, 9]}, "x]" , 7, {"b": "\\"}, 8]})",
       {R"({"title": "]}\"{[", "commits": [9, 9, 9, 9]})", R"("x]")", "7"},
       State::CapPassed,
       R"({"commit": {"commits": [1, 2, 3, 4]}, "t": "\"commits\": [", "commits" : [)"
       "]}"},
      {"an empty list", R"({"commits": []})", {}, State::ListEnded, R"({"commits": []})"},
      {"no such key",
       R"({"message": "404 Project Not Found"})",
       {},
       State::Reading,
       R"({"message": "404 Project Not Found"})"},
      {"a top-level list",
       R"(["commits", [1, 2, 3, 4, 5]])",
       {},
       State::Reading,
       R"(["commits", [1, 2, 3, 4, 5]])"},
      {"keys that only look like it",
       R"({"commitsx": [1, 2, 3, 4], "commit": [1, 2]})",
       {},
       State::Reading,
       R"({"commitsx": [1, 2, 3, 4], "commit": [1, 2]})"},
      {"a key spelled with escapes is the key",
       R"({"comm\u0069ts": [1, 2], "x": 0})",
       {"1", "2"},
       State::ListEnded,
       R"({"comm\u0069ts": []})"},
      {"escapes that spell another key",
       R"({"commits\u0000": [1], "comm\"its": [2], "\\commits": [3]})",
       {},
       State::Reading,
       R"({"commits\u0000": [1], "comm\"its": [2], "\\commits": [3]})"},
      {"a value spelled like the key",
       R"({"a": "commits", "b": ["commits", [1]]})",
       {},
       State::Reading,
       R"({"a": "commits", "b": ["commits", [1]]})"},
      {"the text ends inside the list",
       R"({"commits": [{"a": 1}, {"a")",
       {R"({"a": 1})"},
       State::Reading,
       R"({"commits": [)"},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, c.text.size()}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      const Read read = read_in_pieces(c.text, piece);
      EXPECT_EQ(read.elements, c.elements);
      EXPECT_EQ(read.state, c.state);
      EXPECT_EQ(read.skeleton, c.skeleton);
    }
  }
}

TEST(JsonListStream, AsksForNothingMoreOnceTheListPassedItsCap) {
  std::size_t elements = 0;
  JsonListStream stream("commits", 1, kMaxKept, [&](std::string_view) { ++elements; });
  EXPECT_TRUE(stream.feed(R"({"commits": [{"a": 1})"));
  EXPECT_FALSE(stream.feed(R"(, {"a": 2}])"));
  EXPECT_FALSE(stream.feed("}"));
  EXPECT_EQ(elements, 1U);

  // A list that ends in time: the rest of the answer is taken, and dropped.
  JsonListStream whole("commits", 1, kMaxKept, [&](std::string_view) { ++elements; });
  EXPECT_TRUE(whole.feed(R"({"commits": [{"a": 1}], "diffs": [)"));
  EXPECT_TRUE(whole.feed(R"({"diff": "x"}]})"));
  EXPECT_EQ(whole.skeleton(), R"({"commits": []})");
}

// Whatever the host sends, no more than the bound is held at once, and what a decoder could
// read otherwise than the stream fails the reading.
TEST(JsonListStream, FailsOnTextsOverTheBoundAndOnAListNamedTwice) {
  const std::string element(kMaxKept - 2, 'x');
  const std::string padding(kMaxKept, ' ');
  struct Case {
    const char* name;
    std::string text;
    std::size_t elements;
    std::string failure;
  };
  const std::vector<Case> cases = {
      {"an element over the bound", R"({"commits": [1, ")" + element + R"(y"]})", 1,
       "element 2 of the list \"commits\" is longer than 100 bytes"},
      {"an element exactly at the bound is read", R"({"commits": [")" + element + R"("]})", 1, ""},
      {"text over the bound before the list", R"({"pad": ")" + element + R"(", "commits": []})", 0,
       "the answer holds more than 100 bytes before the list \"commits\""},
      {"white space between elements is not held", R"({"commits": [1,)" + padding + "2]}", 2, ""},
      {"the key again after the list",
       R"({"commits": [1], "diffs": [{"commits": [2]}], "commits": [3]})", 1,
       "the answer names the list \"commits\" twice"},
      {"the key again, escaped", R"({"commits": [], "\u0063ommits": [3]})", 0,
       "the answer names the list \"commits\" twice"},
      {"the key as a value after the list is no key",
       R"({"commits": [], "a": "commits", "b": ["commits"]})", 0, ""},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, c.text.size()}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      const Read read = read_in_pieces(c.text, piece);
      EXPECT_EQ(read.elements.size(), c.elements);
      if (c.failure.empty()) {
        EXPECT_EQ(read.state, State::ListEnded);
        continue;
      }
      EXPECT_EQ(read.state, State::Failed);
      JsonListStream stream("commits", 3, kMaxKept, [](std::string_view) {});
      EXPECT_FALSE(stream.feed(c.text));
      EXPECT_EQ(stream.failure(), c.failure);
    }
  }
}

}  // namespace
}  // namespace verdrift::client
