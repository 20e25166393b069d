/*
 * Feeds raw terminal input to the reply parser and checks two separate results: whether the end
 * marker has arrived, and what was said about synchronized output (mode 2026). Keys and answers
 * about other modes may be mixed in and must not disturb either result.
 */
#include "tui/terminal_replies.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace verdrift::tui {
namespace {

TEST(TerminalReplies, ReadsTheSynchronizedOutputAnswerAndTheEndMarker) {
  struct Case {
    const char* label;
    std::string_view bytes;
    bool complete;
    // Empty means no answer about the mode was seen, which differs from false, an answer that does
    // not report support.
    std::optional<bool> synchronized;
  };
  // The closing reply ending in "c" is what sets complete. An answer cut off before that "c" is
  // incomplete, yet the mode answer already read is kept.
  const std::vector<Case> cases = {
      {"nothing yet", "", false, std::nullopt},
      {"mode reset: supported", "\x1b[?2026;2$y\x1b[?62;22c", true, true},
      {"mode set: supported", "\x1b[?2026;1$y\x1b[?1;2c", true, true},
      {"permanently set: supported", "\x1b[?2026;3$y\x1b[?6c", true, true},
      {"unknown mode", "\x1b[?2026;0$y\x1b[?6c", true, false},
      {"permanently reset", "\x1b[?2026;4$y\x1b[?6c", true, false},
      {"DECRQM ignored", "\x1b[?65;1;9c", true, std::nullopt},
      {"answer split mid-way", "\x1b[?2026;2$y\x1b[?6", false, true},
      {"keys typed meanwhile", "j\x1b[A\x1b[?2026;2$yq\x1b[?6c", true, true},
      {"another mode's answer", "\x1b[?1049;1$y\x1b[?6c", true, std::nullopt},
      {"malformed value", "\x1b[?2026;2;7$y\x1b[?6c", true, false},
  };
  for (const auto& c : cases) {
    const TerminalReplies replies = parse_terminal_replies(c.bytes);
    EXPECT_EQ(replies.complete, c.complete) << c.label;
    EXPECT_EQ(replies.synchronized_output, c.synchronized) << c.label;
  }
}

}  // namespace
}  // namespace verdrift::tui
