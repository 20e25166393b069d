/*
 * Checks the parsing, printing and ordering of semantic versions, on which the updater's choice of
 * a release rests. Texts are parsed first, and the parsed values are then printed back or compared
 * with each other.
 */
#include "self_update/semantic_version.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verdrift::self_update {
namespace {

// On a text that does not parse, the failure is recorded and a default version returned, so the
// remaining cases still run.
SemanticVersion version(const char* text) {
  auto parsed = parse_semantic_version(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(SemanticVersion{});
}

TEST(SemanticVersion, ReadsTagsWithOrWithoutVAndDropsBuildMetadata) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"0.1.4", "0.1.4"},
      {"v0.2.0", "0.2.0"},
      {"1.0.0-rc.1", "1.0.0-rc.1"},
      {"1.0.0+build.7", "1.0.0"},
      {"v2.10.3-beta+exp.sha.5114f85", "2.10.3-beta"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(version(text).text(), expected) << text;
}

TEST(SemanticVersion, RefusesWhatIsNoVersion) {
  // The last entry is well formed but its major number, 10^20 - 1, does not fit into 64 bits; it
  // must be refused, not wrapped around.
  for (const char* text :
       {"", "v", "1.2", "1.2.3.4", "01.2.3", "1.2.3-", "1.2.3-rc..1", "1.2.3-01", "1.2.3+", "1.2.x",
        "latest", "V1.2.3", " 1.2.3", "1.2.3-rc_1", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_semantic_version(text)) << '"' << text << '"';
  }
}

// Each version is below the next, as the semantic versioning precedence example lists them.
TEST(SemanticVersion, OrdersByPrecedence) {
  const std::vector<const char*> ascending = {
      "0.1.4",         "0.1.10",           "0.2.0",      "1.0.0-alpha",
      "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
      "1.0.0-beta.11", "1.0.0-rc.1",       "1.0.0",      "1.0.1",
      "1.10.0",        "10.0.0",
  };
  // Compares neighbours only. Numbers are compared as numbers, not as text: 0.1.4 is below 0.1.10
  // and beta.2 below beta.11.
  for (std::size_t i = 1; i < ascending.size(); ++i) {
    EXPECT_LT(version(ascending[i - 1]), version(ascending[i]))
        << ascending[i - 1] << " < " << ascending[i];
  }
  // Build metadata plays no part in the comparison.
  EXPECT_EQ(version("v1.0.0+a"), version("1.0.0+b"));
}

}  // namespace
}  // namespace verdrift::self_update
