/*
 * Pins down the exact text the services writer produces and the rule for when a value needs
 * quotes. One fixed pair of services is written and compared byte for byte, then spoiled with a
 * bad byte to get the error. The quoting rule is tested directly through needs_quotes, with one
 * list of texts that must be quoted and one that must stay plain. The empty configuration also
 * goes through the parser, to show that its short form reads back.
 */
#include "config/services_config_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/services_config_parser.hpp"

namespace verdrift::config {
namespace {

// One service of each repository kind. The project id is 2^64 - 1, the largest value of an
// unsigned 64-bit integer, so a detour through a signed or floating-point type would show in the
// text.
ServicesConfigContract two_services() {
  return ServicesConfigContract{{
      {"billing", "https://qa.example.com/billing/version",
       "https://prod.example.com/billing/version",
       GitlabRepositoryConfigContract{"https://gitlab.example.com", 18446744073709551615u}},
      {"shop", "https://qa.example.com/shop/version", "https://prod.example.com/shop/version",
       GithubRepositoryConfigContract{"https://api.github.com", "acme", "shop"}},
  }};
}

// Comparing the whole text fixes indentation, key order and quoting together. The URLs stay
// unquoted, since their colons are not followed by a space.
TEST(SerializeServicesConfig, WritesKeysInTheirFixedOrderWithTypeFirst) {
  EXPECT_EQ(serialize_services_config(two_services()).value(),
            "services:\n"
            "  - name: billing\n"
            "    qa_url: https://qa.example.com/billing/version\n"
            "    prod_url: https://prod.example.com/billing/version\n"
            "    repository:\n"
            "      type: gitlab\n"
            "      repository_url: https://gitlab.example.com\n"
            "      project_id: 18446744073709551615\n"
            "  - name: shop\n"
            "    qa_url: https://qa.example.com/shop/version\n"
            "    prod_url: https://prod.example.com/shop/version\n"
            "    repository:\n"
            "      type: github\n"
            "      repository_url: https://api.github.com\n"
            "      owner: acme\n"
            "      project_name: shop\n");
}

// A bare `services:` would read as null in YAML, so the empty list needs the explicit `[]`.
TEST(SerializeServicesConfig, WritesAnEmptyListAsAnEmptySequence) {
  const std::string text = serialize_services_config({}).value();
  EXPECT_EQ(text, "services: []\n");
  EXPECT_EQ(parse_services_config(text).value(), ServicesConfigContract{});
}

TEST(SerializeServicesConfig, RefusesTextThatIsNotUtf8) {
  auto config = two_services();
  // The byte 0xFF never occurs in UTF-8. std::get throws if the second service stops being the
  // GitHub one, so the order in two_services matters here.
  std::get<GithubRepositoryConfigContract>(config.services[1].repository).owner = "ac\xFFme";
  const auto result = serialize_services_config(config);
  ASSERT_FALSE(result);
  // The index counts from 0, so the second service is services[1].
  EXPECT_EQ(result.error(), "services[1].repository.owner is not valid UTF-8");
}

TEST(NeedsQuotes, QuotesEverythingThatCouldReadBackAsAnotherKindOrBreakTheLine) {
  // The groups have different reasons: words that YAML 1.1 takes for booleans or null, number
  // forms such as `1:20`, which is 80 in base 60, leading indicator characters, and spaces or line
  // breaks that a plain scalar would lose. U+0085 and U+2028 count as line breaks in YAML 1.1. An
  // empty value without quotes would read as null.
  const std::vector<std::string> quoted = {"",
                                           "true",
                                           "False",
                                           "YES",
                                           "no",
                                           "On",
                                           "off",
                                           "y",
                                           "N",
                                           "null",
                                           "NULL",
                                           "~",
                                           "=",
                                           "<<",
                                           "123",
                                           "-1",
                                           "+1",
                                           "0x1F",
                                           "0o17",
                                           "010",
                                           "1e3",
                                           "1_000",
                                           "3.14",
                                           ".5",
                                           ".inf",
                                           "-.INF",
                                           ".nan",
                                           "1:20",
                                           "2001-12-14",
                                           "- item",
                                           "-",
                                           "--- ",
                                           "---",
                                           "...",
                                           "? key",
                                           ":x",
                                           "a: b",
                                           "ends:",
                                           "a #b",
                                           "#tag",
                                           "&anchor",
                                           "*alias",
                                           "!tag",
                                           "|",
                                           ">",
                                           "%x",
                                           "@x",
                                           "`x",
                                           "'single'",
                                           "\"double\"",
                                           " padded",
                                           "padded ",
                                           "\tx",
                                           "multi\nline",
                                           "cr\r",
                                           "x,y",
                                           "[x]",
                                           "{x}",
                                           "ctl\x01",
                                           "del\x7F",
                                           "nel\xC2\x85",
                                           "ls\xE2\x80\xA8",
                                           "bom\xEF\xBB\xBF",
                                           "nbsp\xC2\xA0"};
  // The brackets make empty and padded texts visible in a failure message.
  for (const auto& text : quoted) EXPECT_TRUE(needs_quotes(text)) << "[" << text << "]";

  // Near misses of the list above: `a:b` has no space after the colon, unlike `a: b`, and `key#x`
  // none before the hash, unlike `a #b`. `nullable` only starts with a reserved word, so the whole
  // text must be compared, and the quote marks stand inside the text, not at its start.
  const std::vector<std::string> plain = {"billing",
                                          "https://gitlab.example.com/api/v4",
                                          "http://h:8080/x?a=b&c=d#frag",
                                          "a:b",
                                          "key#x",
                                          "Zürich ☕ 日本",
                                          "svc-2",
                                          "truely",
                                          "nullable",
                                          "o'brien",
                                          "a\"b"};
  for (const auto& text : plain) EXPECT_FALSE(needs_quotes(text)) << "[" << text << "]";
}

}  // namespace
}  // namespace verdrift::config
