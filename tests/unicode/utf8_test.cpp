/*
 * Checks UTF-8 handling: decoding and encoding one character, validating and repairing whole
 * strings, lower-casing, and deleting the last character. The tables sit mostly on the edges of
 * the ranges the encoding allows, and a full round trip holds encoder and decoder to each other.
 * Ill-formed bytes are treated by purpose: decode() and to_utf8_lossy() answer with U+FFFD,
 * to_lowercase() keeps them, and pop_back_code_point() removes them one at a time.
 */
#include "unicode/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace verdrift::unicode {
namespace {

TEST(Utf8Decode, ReadsOneCharacterOrTheMaximalIllFormedSubpart) {
  struct Case {
    const char* label;
    std::string bytes;
    std::size_t pos;
    char32_t code_point;
    std::size_t length;
    DecodeStatus status;
  };
  constexpr auto kValid = DecodeStatus::Valid;
  constexpr auto kInvalid = DecodeStatus::Invalid;
  constexpr auto kTruncated = DecodeStatus::Truncated;
  constexpr char32_t kR = kReplacementCharacter;
  // An ill-formed sequence covers the bytes that could still have started a character: E2 82 x
  // gives length 2, but E0 9F BF gives 1 because 9F cannot follow E0. The status is Truncated only
  // when the text ends inside such a start, so E0 80 is already Invalid although the text ends
  // there.
  const std::vector<Case> cases = {
      {"ascii", "A", 0, U'A', 1, kValid},
      {"nul", std::string(1, '\0'), 0, 0, 1, kValid},
      {"two bytes", "\xC3\xA9", 0, U'é', 2, kValid},
      {"three bytes", "\xE2\x82\xAC", 0, U'€', 3, kValid},
      {"four bytes", "\xF0\x9F\x98\x80", 0, U'😀', 4, kValid},
      {"inside a text", "a\xC3\xA9z", 1, U'é', 2, kValid},
      {"smallest two bytes", "\xC2\x80", 0, 0x80, 2, kValid},
      {"smallest three bytes", "\xE0\xA0\x80", 0, 0x800, 3, kValid},
      {"smallest four bytes", "\xF0\x90\x80\x80", 0, 0x10000, 4, kValid},
      {"just below the surrogates", "\xED\x9F\xBF", 0, 0xD7FF, 3, kValid},
      {"just above the surrogates", "\xEE\x80\x80", 0, 0xE000, 3, kValid},
      {"largest code point", "\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4, kValid},
      {"overlong two bytes", "\xC0\xAF", 0, kR, 1, kInvalid},
      {"overlong two bytes, C1", "\xC1\xBF", 0, kR, 1, kInvalid},
      {"overlong three bytes", "\xE0\x9F\xBF", 0, kR, 1, kInvalid},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, kR, 1, kInvalid},
      {"first surrogate", "\xED\xA0\x80", 0, kR, 1, kInvalid},
      {"last surrogate", "\xED\xBF\xBF", 0, kR, 1, kInvalid},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0, kR, 1, kInvalid},
      {"lead beyond F4", "\xF5\x80\x80\x80", 0, kR, 1, kInvalid},
      {"lead FF", "\xFF", 0, kR, 1, kInvalid},
      {"lone continuation", "\x80", 0, kR, 1, kInvalid},
      {"last continuation value", "\xBF", 0, kR, 1, kInvalid},
      {"second byte not a continuation", "\xC3(", 0, kR, 1, kInvalid},
      {"third byte not a continuation", "\xE2\x82x", 0, kR, 2, kInvalid},
      {"fourth byte not a continuation", "\xF0\x9F\x98x", 0, kR, 3, kInvalid},
      {"new lead inside a sequence", "\xE2\xC3\xA9", 0, kR, 1, kInvalid},
      {"ends after the lead", "\xC3", 0, kR, 1, kTruncated},
      {"ends after two of three", "\xE2\x82", 0, kR, 2, kTruncated},
      {"ends after three of four", "\xF0\x9F\x98", 0, kR, 3, kTruncated},
      {"ends after an overlong lead pair", "\xE0\x80", 0, kR, 1, kInvalid},
  };
  for (const auto& c : cases) {
    const Decoded d = decode(c.bytes, c.pos);
    EXPECT_EQ(d.code_point, c.code_point) << c.label;
    EXPECT_EQ(d.length, c.length) << c.label;
    EXPECT_EQ(d.status, c.status) << c.label;
  }
}

TEST(Utf8Decode, SequenceLengthFollowsTheLeadByte) {
  // The table holds both ends of each range. C0 and C1 give 0 because they could only start
  // overlong forms, and F5 upwards because they would go past U+10FFFF.
  const std::vector<std::pair<unsigned char, std::size_t>> cases = {
      {0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 0}, {0xC1, 0}, {0xC2, 2},
      {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0}, {0xFF, 0},
  };
  for (const auto& [lead, length] : cases) {
    EXPECT_EQ(sequence_length(lead), length) << static_cast<int>(lead);
  }
}

TEST(Utf8Encode, WritesScalarValuesAndReplacesTheRest) {
  const std::string r = "\xEF\xBF\xBD";
  // The length grows after 7F, 7FF and FFFF: 7FF still fits 5 + 6 bits as DF BF, while 800 needs a
  // third byte. Surrogates and values above 10FFFF have no encoding, so they become U+FFFD.
  const std::vector<std::pair<char32_t, std::string>> cases = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, r},
      {0xDFFF, r},
      {0x110000, r},
      {0xFFFFFFFF, r},
  };
  for (const auto& [code_point, bytes] : cases) {
    // The leading x shows that append_utf8() adds to the string and does not overwrite it.
    std::string out = "x";
    append_utf8(out, code_point);
    EXPECT_EQ(out, "x" + bytes) << static_cast<std::uint32_t>(code_point);
  }
}

TEST(Utf8Encode, EveryScalarValueDecodesBackToItself) {
  std::string bytes;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Skips the 2048 surrogates, which are written as U+FFFD and so cannot come back as
    // themselves.
    if (!is_scalar_value(c)) continue;
    bytes.clear();
    append_utf8(bytes, c);
    const Decoded d = decode(bytes, 0);
    // ASSERT stops at the first mismatch, where EXPECT could print over a million failures.
    ASSERT_EQ(d.status, DecodeStatus::Valid) << static_cast<std::uint32_t>(c);
    ASSERT_EQ(d.code_point, c);
    ASSERT_EQ(d.length, bytes.size());
  }
}

TEST(Utf8, ValidatesAndReplacesIllFormedSequences) {
  struct Case {
    const char* label;
    std::string bytes;
    bool valid;
    std::string lossy;
  };
  const std::string r = "\xEF\xBF\xBD";
  // Each ill-formed part, measured as in decode(), becomes one U+FFFD. E0 80 AF gives three, as 80
  // cannot follow E0 and the two bytes left are strays, while the unfinished E2 82 gives one.
  const std::vector<Case> cases = {
      {"ascii", "plain text", true, "plain text"},
      {"empty", "", true, ""},
      {"two, three and four byte characters", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true,
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"lone continuation byte", "a\x80z", false, "a" + r + "z"},
      {"overlong slash", "\xC0\xAF", false, r + r},
      {"overlong three bytes", "\xE0\x80\xAF", false, r + r + r},
      {"surrogate", "\xED\xA0\x80", false, r + r + r},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, r + r + r + r},
      {"truncated at the end", "ok\xE2\x82", false, "ok" + r},
      {"truncated before ascii", "\xF0\x9F\x98x", false, r + "x"},
      {"invalid lead bytes", "\xFF\xFE", false, r + r},
      {"largest code point", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.label;
    EXPECT_EQ(to_utf8_lossy(c.bytes), c.lossy) << c.label;
    // Read in three pieces cut anywhere (empty pieces included), the verdict is the same.
    const std::string_view bytes = c.bytes;
    // Both loops run up to and including the size, so any piece may be empty; a text of 2 bytes is
    // cut in 6 ways.
    for (std::size_t first = 0; first <= bytes.size(); ++first) {
      for (std::size_t second = first; second <= bytes.size(); ++second) {
        // The checker has to carry an unfinished character from one add() to the next, so each cut
        // starts with a new one. A text that ends inside a character must not count as valid.
        Utf8Checker checker;
        checker.add(bytes.substr(0, first));
        checker.add(bytes.substr(first, second - first));
        checker.add(bytes.substr(second));
        EXPECT_EQ(checker.valid_whole(), c.valid)
            << c.label << " cut at " << first << ", " << second;
      }
    }
  }
}

TEST(Utf8, LowerCasesFullyAndKeepsBytesThatAreNotUtf8) {
  // The result can be longer than the text: İ takes 2 bytes, i with U+0307 takes 3. A capital
  // sigma becomes σ at the end of a word too, with no special final form.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Payments API", "payments api"},
      {"ÉCOLE", "école"},
      {"İstanbul", "i\u0307stanbul"},  // two code points for one
      {"ΣΑΣ", "σασ"},
      {"𐐀", "𐐨"},  // four bytes each
      {"A\xFFZ\xC3", "a\xFFz\xC3"},
      {"\xC0\xAFX", "\xC0\xAFx"},
  };
  for (const auto& [text, lower] : cases) EXPECT_EQ(to_lowercase(text), lower) << text;
}

TEST(Utf8, PopBackRemovesOneCharacterOrOneStrayByte) {
  // Continuation bytes go together with their lead only when they complete a character: E2 82
  // loses just 82, and a stray 80 after E2 82 AC goes alone. An empty string stays empty.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"ab", "a"},
      {"a\xE2\x82\xAC", "a"},
      {"a\xF0\x9F\x98\x80", "a"},
      {"a\x80", "a"},
      {"a\xE2\x82", "a\xE2"},
      {"\xE2\x82\xAC\x80", "\xE2\x82\xAC"},
      {"\x80\x80\x80\x80\x80", "\x80\x80\x80\x80"},
  };
  for (const auto& [text, rest] : cases) {
    std::string edited = text;
    pop_back_code_point(edited);
    EXPECT_EQ(edited, rest) << text;
  }
}

}  // namespace
}  // namespace verdrift::unicode
