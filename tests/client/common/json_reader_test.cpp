#include "client/common/json_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verdrift::client {
namespace {

tl::expected<int, std::string> accept_any(std::string_view body) {
  return decode_json<int>(body, [](JsonReader& r) {
    r.skip();
    return 0;
  });
}

TEST(JsonReaderDocument, AcceptsOnlyCompleteValidJson) {
  struct Case {
    std::string body;
    bool valid;
  };
  const std::vector<Case> cases = {
      {R"({"a":[1,-2.5e+3,0,true,false,null,"x\"y\u00e9\ud83d\ude00"],"b":{}})", true},
      {" \r\n\t[ ] \n", true},
      {"\"caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80\"", true},
      {"", false},
      {"   ", false},
      {R"({"a":1)", false},    // truncated
      {R"({"a":1}})", false},  // trailing characters
      {R"({"a":1,})", false},  // trailing comma
      {R"({'a':1})", false},   // single quotes
      {R"({a:1})", false},     // bare key
      {"[01]", false},         // leading zero
      {"[1.]", false},
      {"[.5]", false},
      {"[1e]", false},
      {"[+1]", false},
      {"[NaN]", false},
      {"[tru]", false},
      {"[nul]", false},
      {"\"tab\there\"", false},  // raw control character
      {R"("\x41")", false},      // unknown escape
      {R"("\u12G4")", false},
      {R"("\ud800")", false},  // lone surrogates
      {R"("\udc00")", false},
      {"\"\xC3\"", false},          // cut UTF-8 sequence
      {"\"\xC0\xAF\"", false},      // overlong
      {"\"\xED\xA0\x80\"", false},  // encoded surrogate
      {"\"\xF4\x90\x80\x80\"", false},
      {"\"\xFF\"", false},
      {"\xEF\xBB\xBF{}", false},  // byte order mark
      {"<html><body>502 Bad Gateway</body></html>", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(accept_any(c.body).has_value(), c.valid) << c.body;
  }
}

TEST(JsonReaderDocument, IllFormedUtf8IsReportedAtTheByteThatBreaksIt) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\"ab\xFF\"", "invalid unicode code point at line 1 column 3"},
      {"\"a\xE2(\xA1\"", "invalid unicode code point at line 1 column 3"},
      {"\"a\xF0\x9F\x98x\"", "invalid unicode code point at line 1 column 5"},
      {"\"a\xE2\x82", "EOF while parsing a string at line 1 column 2"},
      // A sequence that could not fit before the end is reported as the end.
      {"\"a\xE2(", "EOF while parsing a string at line 1 column 2"},
  };
  for (const auto& [body, message] : cases) {
    const auto result = accept_any(body);
    ASSERT_FALSE(result.has_value()) << body;
    EXPECT_NE(result.error().find(message), std::string::npos) << result.error();
  }
}

TEST(JsonReaderDocument, DeepNestingIsAnErrorNotACrash) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const auto result = accept_any(deep);
  ASSERT_FALSE(result.has_value());
  EXPECT_NE(result.error().find("recursion limit exceeded"), std::string::npos);
  const std::string fine = std::string(100, '[') + std::string(100, ']');
  EXPECT_TRUE(accept_any(fine).has_value());
}

TEST(JsonReaderValues, StringsAreDecoded) {
  struct Case {
    std::string body;
    std::string text;
  };
  const std::vector<Case> cases = {
      {R"("plain")", "plain"},
      {R"("  spaced\n")", "  spaced\n"},
      {R"("a\"b\\c\/d\b\f\n\r\t")", "a\"b\\c/d\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20ac\ud83d\ude00")", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"\"\xE2\x9C\x93 raw\"", "\xE2\x9C\x93 raw"},
      {R"("")", ""},
  };
  for (const auto& c : cases) {
    const auto result = decode_json<std::string>(c.body, [](JsonReader& r) { return r.string(); });
    ASSERT_TRUE(result.has_value()) << c.body << ": " << result.error();
    EXPECT_EQ(*result, c.text);
  }
}

TEST(JsonReaderValues, UnsignedIntegersAreStrict) {
  struct Case {
    std::string body;
    bool valid;
    std::uint64_t value;
  };
  const std::vector<Case> cases = {
      {"0", true, 0},
      {"42", true, 42},
      {"18446744073709551615", true, 18446744073709551615ULL},
      {"18446744073709551616", false, 0},
      {"99999999999999999999999", false, 0},
      {"-1", false, 0},
      {"-0", false, 0},
      {"1.0", false, 0},
      {"1e3", false, 0},
      {"\"42\"", false, 0},
      {"null", false, 0},
      {"true", false, 0},
      {"007", false, 0},
  };
  for (const auto& c : cases) {
    const auto result = decode_json<std::uint64_t>(c.body, [](JsonReader& r) { return r.u64(); });
    ASSERT_EQ(result.has_value(), c.valid) << c.body;
    if (c.valid) {
      EXPECT_EQ(*result, c.value);
    }
  }
}

TEST(JsonReaderValues, AHugeNumberInAnErrorIsCut) {
  const std::string digits(2'000'000, '7');
  for (const std::string& body : {"-" + digits, digits + ".5"}) {
    const auto result = decode_json<std::uint64_t>(body, [](JsonReader& r) { return r.u64(); });
    ASSERT_FALSE(result);
    EXPECT_LT(result.error().size(), 500u);
    EXPECT_NE(result.error().find("(cut, 200000"), std::string::npos) << result.error();
    EXPECT_NE(result.error().find("at line 1 column"), std::string::npos) << result.error();
  }
}

TEST(JsonReaderValues, EscapedKeysMatchAndErrorsSayWhere) {
  const auto result = decode_json<std::string>(R"({"\u006eame": "x"})", [](JsonReader& r) {
    std::string name;
    r.object("struct T", [&](std::string_view key) {
      if (key == "name") {
        name = r.string();
      } else {
        r.skip();
      }
    });
    return name;
  });
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, "x");

  const auto error = decode_json<std::string>("{\n  \"name\": null\n}", [](JsonReader& r) {
    std::string name;
    r.object("struct T", [&](std::string_view) { name = r.string(); });
    return name;
  });
  ASSERT_FALSE(error.has_value());
  EXPECT_EQ(error.error(),
            "error decoding response body: invalid type: null, expected a string at line 2 "
            "column 10");
}

}  // namespace
}  // namespace verdrift::client
