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

Read read_in_pieces(const std::string& text, std::size_t piece_size, std::size_t cap = 3) {
  Read read;
  JsonListStream stream("commits", cap,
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
  JsonListStream stream("commits", 1, [&](std::string_view) { ++elements; });
  EXPECT_TRUE(stream.feed(R"({"commits": [{"a": 1})"));
  EXPECT_FALSE(stream.feed(R"(, {"a": 2}])"));
  EXPECT_FALSE(stream.feed("}"));
  EXPECT_EQ(elements, 1U);

  // A list that ends in time: the rest of the answer is taken, and dropped.
  JsonListStream whole("commits", 1, [&](std::string_view) { ++elements; });
  EXPECT_TRUE(whole.feed(R"({"commits": [{"a": 1}], "diffs": [)"));
  EXPECT_TRUE(whole.feed(R"({"diff": "x"}]})"));
  EXPECT_EQ(whole.skeleton(), R"({"commits": []})");
}

}  // namespace
}  // namespace verdrift::client
