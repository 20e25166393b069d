#include "tui/visible_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/text.hpp"

namespace verdrift::tui {
namespace {

TEST(VisibleText, HostileTitlesShowEveryHiddenCharacter) {
  struct Case {
    std::string title;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"Fix \u202Eexe.txt", "Fix \uFFFDexe.txt"},                      // right-to-left override
      {"\u202A\u202B\u202C\u202Dx", "\uFFFD\uFFFD\uFFFD\uFFFDx"},      // embeddings and their pop
      {"\u2066a\u2067b\u2068c\u2069", "\uFFFDa\uFFFDb\uFFFDc\uFFFD"},  // isolates
      {"pay\u200Bment", "pay\uFFFDment"},                              // zero-width space
      {"word\u2060joiner", "word\uFFFDjoiner"},
      {"\uFEFFTitle", "\uFFFDTitle"},                // byte order mark
      {"one\u2028two\u2029", "one\uFFFDtwo\uFFFD"},  // line and paragraph separators
      {"\u200Eltr\u200Frtl\u061Carabic", "\uFFFDltr\uFFFDrtl\uFFFDarabic"},  // directional marks
      // Tag characters spell ASCII nobody sees ("ab" here); a tag sequence after an emoji gets
      // no pass, whatever flag it would make.
      {"ok\U000E0061\U000E0062", "ok\uFFFD\uFFFD"},
      {"\U000E0001x\U000E007F", "\uFFFDx\uFFFD"},
      {"\U0001F3F4\U000E0067\U000E0062\U000E007F", "\U0001F3F4\uFFFD\uFFFD\uFFFD"},
      {"\U0001F3F3\uFE0F\u200D\U0001F308", "\U0001F3F3\uFE0F\u200D\U0001F308"},  // a flag
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467", "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
      {"\u0915\u094D\u200D\u0937", "\u0915\u094D\u200D\u0937"},  // a half form needs its joiner
      {"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645",
       "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645"},  // so does a Persian word's non-joiner
      {"\u200Dstart", "\uFFFDstart"},                        // a joiner that joins nothing
      {"\u200C", "\uFFFD"},
      {"[\u200Dbot] a\u200C", "[\uFFFDbot] a\uFFFD"},  // ASCII joins nothing
      {"\x1b\u200D", "\u241B\uFFFD"},
      {"\x1b[201~rm -rf ~\xc2\x9b", "\u241B[201~rm -rf ~\uFFFD"},  // would end a bracketed paste
  };
  for (const auto& c : cases) {
    const std::string shown = visible_text(c.title, LineFeeds::Keep, Tabs::Keep);
    EXPECT_EQ(shown, c.shown) << c.title;
    // The screen measures a title as it shows it.
    EXPECT_EQ(display_width(c.title), display_width(shown)) << c.title;
  }
}

TEST(VisibleText, LineFeedsAndTabsStayOnlyWhenAsked) {
  EXPECT_EQ(visible_text("a\tb\r\nc"), "a\u2409b\u240D\u240Ac");
  EXPECT_EQ(visible_text("a\tb\r\nc", LineFeeds::Keep), "a\u2409b\u240D\nc");
  EXPECT_EQ(visible_text("a\tb\r\nc", LineFeeds::Keep, Tabs::Keep), "a\tb\u240D\nc");
}

}  // namespace
}  // namespace verdrift::tui
