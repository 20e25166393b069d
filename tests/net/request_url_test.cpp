/*
 * Pins the exact text that form encoding and query building produce, and which bytes count as line
 * breaks or NUL.
 */
#include "net/request_url.hpp"

#include <gtest/gtest.h>

namespace verdrift::net {
namespace {

TEST(FormEncode, KeepsOnlyUnreservedFormCharacters) {
  EXPECT_EQ(form_encode("AZaz09*-._"), "AZaz09*-._");
  EXPECT_EQ(form_encode("a b"), "a+b");
  EXPECT_EQ(form_encode("~+&=/?#%"), "%7E%2B%26%3D%2F%3F%23%25");
  // Encoding works byte by byte, so one two-byte UTF-8 character becomes two escapes.
  EXPECT_EQ(form_encode("\xC3\xA9"), "%C3%A9");
  // The length is given because a plain literal would end at its first NUL and test an empty
  // string.
  EXPECT_EQ(form_encode(std::string_view("\0\x7F", 2)), "%00%7F");
}

TEST(UrlWithQuery, AppendsPairsInOrderAfterTheRightSeparator) {
  struct Case {
    std::string url;
    std::vector<std::pair<std::string, std::string>> query;
    std::string expected;
  };
  // A separator is added only where one is lacking: a URL ending in "?" or "&" gets none. The
  // fragment is dropped even when there is nothing to append, and an empty pair still yields "=".
  const std::vector<Case> cases = {
      {"http://h/p", {}, "http://h/p"},
      {"http://h/p", {{"b", "2"}, {"a", "1"}}, "http://h/p?b=2&a=1"},
      {"http://h/p?x=1", {{"a", "b c"}}, "http://h/p?x=1&a=b+c"},
      {"http://h/p?", {{"a", "1"}}, "http://h/p?a=1"},
      {"http://h/p?x=1&", {{"a", "1"}}, "http://h/p?x=1&a=1"},
      {"http://h/p#frag", {{"a", "1"}}, "http://h/p?a=1"},
      {"http://h/p?x#frag", {}, "http://h/p?x"},
      {"http://h/p", {{"", ""}}, "http://h/p?="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(url_with_query(c.url, c.query), c.expected) << c.url;
  }
}

TEST(HasLineBreakOrNul, FindsEachForbiddenByte) {
  // A tab is a control character too, but not one this check looks for.
  EXPECT_FALSE(has_line_break_or_nul("http://h/p?a=b\t"));
  EXPECT_TRUE(has_line_break_or_nul("a\rb"));
  EXPECT_TRUE(has_line_break_or_nul("a\nb"));
  EXPECT_TRUE(has_line_break_or_nul(std::string_view("a\0b", 3)));
}

}  // namespace
}  // namespace verdrift::net
