/*
 * Checks validation and lossy repair in verdrift::utils with one table that gives the verdict and
 * the repaired text for each byte string. Valid text must come through the repair unchanged.
 */
#include "utils/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verdrift::utils {
namespace {

struct Utf8Case {
  const char* label;
  std::string bytes;
  bool valid;
  std::string lossy;
};

TEST(Utf8, ValidatesAndReplacesIllFormedSequences) {
  const std::string r = "\xEF\xBF\xBD";
  // The literal "a\x80" "b" is in two pieces because b is a hex digit and would be read as part of
  // the escape.
  const std::vector<Utf8Case> cases = {
      {"ascii", "plain text", true, "plain text"},
      {"empty", "", true, ""},
      {"two, three and four byte characters", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true,
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"lone continuation byte", "a\x80" "b", false, "a" + r + "b"},
      {"overlong slash", "\xC0\xAF", false, r + r},
      {"overlong three bytes", "\xE0\x80\xAF", false, r + r + r},
      {"surrogate", "\xED\xA0\x80", false, r + r + r},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, r + r + r + r},
      {"truncated at the end", "ok\xE2\x82", false, "ok" + r},
      {"truncated before ascii", "\xF0\x9F\x98" "x", false, r + "x"},
      {"invalid lead bytes", "\xFF\xFE", false, r + r},
      {"largest code point", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
  };
  // F0 9F 98 before x is one unfinished character and gives one U+FFFD, while F4 90 80 80 gives
  // four, as 90 cannot follow F4.
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.label;
    EXPECT_EQ(to_utf8_lossy(c.bytes), c.lossy) << c.label;
  }
}

}  // namespace
}  // namespace verdrift::utils
