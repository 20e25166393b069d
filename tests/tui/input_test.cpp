/*
 * Feeds raw terminal bytes to InputParser and compares the key events that come out. The table
 * cases must give the same keys whether the bytes arrive together or one at a time. The single
 * tests cover what a table cannot: input left pending between calls to feed(), and on_timeout(),
 * which settles it when no more bytes come. Many inputs end in an ordinary letter, which shows
 * that the parser has recovered.
 */
#include "tui/input.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace verdrift::tui {
namespace {

using K = KeyCodeKind;
using M = KeyModifiers;

KeyEvent k(KeyCodeKind kind, KeyModifiers mods = M::None) { return key(KeyCode::of(kind), mods); }
KeyEvent ch(char32_t c, KeyModifiers mods = M::None) { return key(KeyCode::character(c), mods); }
KeyEvent fn(std::uint8_t n, KeyModifiers mods = M::None) { return key(KeyCode::f(n), mods); }

struct ParseCase {
  // Becomes part of the GoogleTest name, so it must be unique within the suite and use only
  // letters, digits and underscores.
  std::string name;
  // A std::string can hold a NUL byte, but a literal with one needs its length spelled out, as the
  // control-space case does with 5.
  std::string bytes;
  // The keys in order of arrival. A dropped sequence leaves no entry here.
  std::vector<KeyEvent> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class InputParserTest : public ::testing::TestWithParam<ParseCase> {};

// Both passes require that nothing is pending at the end, so a case must end with a complete key
// or a complete sequence. Input that stops halfway belongs in the timeout tests.
TEST_P(InputParserTest, ParsesWholeInputAndByteByByteAlike) {
  const ParseCase& c = GetParam();
  InputParser whole;
  EXPECT_EQ(whole.feed(c.bytes), c.expected);
  EXPECT_FALSE(whole.has_pending());

  // A terminal may hand over a sequence in pieces; the result must not depend on that.
  InputParser split;
  std::vector<KeyEvent> got;
  for (char b : c.bytes) {
    // Building the string from a count and a byte keeps NUL intact; a C string would turn it into
    // empty input.
    auto keys = split.feed(std::string(1, b));
    got.insert(got.end(), keys.begin(), keys.end());
  }
  EXPECT_EQ(got, c.expected);
  EXPECT_FALSE(split.has_pending());
}

// The modifier parameter is 1 plus a bit sum of Shift 1, Alt 2 and Control 4: 6 is 1 + 1 + 4,
// Control with Shift, and 8 is all three. A value after a colon is the event type, where 2 means
// repeat and 3 release. Some literals are split because a hex escape takes in every hex digit that
// follows, so "\x1b" and "a" must not touch. The invalid UTF-8 case covers a stray byte, a cut
// sequence, an overlong form, a surrogate and a code point above U+10FFFF.
INSTANTIATE_TEST_SUITE_P(
    Sequences, InputParserTest,
    ::testing::Values(
        ParseCase{"ascii_letters_shift_on_upper",
                  "aZ1 ~",
                  {ch('a'), ch('Z', M::Shift), ch('1'), ch(' '), ch('~')}},
        ParseCase{"enter_tab_backspace", "\r\t\x7f", {k(K::Enter), k(K::Tab), k(K::Backspace)}},
        ParseCase{"ctrl_letters",
                  "\x01\x03\x08\x16\x1a",
                  {ch('a', M::Control), ch('c', M::Control), ch('h', M::Control),
                   ch('v', M::Control), ch('z', M::Control)}},
        ParseCase{"ctrl_space_and_punctuation",
                  std::string("\x00\x1c\x1d\x1e\x1f", 5),
                  {ch(' ', M::Control), ch('\\', M::Control), ch(']', M::Control),
                   ch('^', M::Control), ch('_', M::Control)}},
        ParseCase{"line_feed_is_ctrl_j", "\n", {ch('j', M::Control)}},
        ParseCase{"csi_arrows",
                  "\x1b[A\x1b[B\x1b[C\x1b[D",
                  {k(K::Up), k(K::Down), k(K::Right), k(K::Left)}},
        ParseCase{"ss3_arrows",
                  "\x1bOA\x1bOB\x1bOC\x1bOD",
                  {k(K::Up), k(K::Down), k(K::Right), k(K::Left)}},
        ParseCase{"arrow_modifiers",
                  "\x1b[1;2D\x1b[1;3D\x1b[1;5D\x1b[1;6C\x1b[1;8A",
                  {k(K::Left, M::Shift), k(K::Left, M::Alt), k(K::Left, M::Control),
                   k(K::Right, M::Control | M::Shift), k(K::Up, M::Control | M::Alt | M::Shift)}},
        ParseCase{
            "ss3_with_modifier_digit", "\x1bO5D\x1bO2P", {k(K::Left, M::Control), fn(1, M::Shift)}},
        ParseCase{"home_end_all_encodings",
                  "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
                  {k(K::Home), k(K::End), k(K::Home), k(K::End), k(K::Home), k(K::End), k(K::Home),
                   k(K::End)}},
        ParseCase{
            "editing_block",
            "\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[3;5~",
            {k(K::Insert), k(K::Delete), k(K::PageUp), k(K::PageDown), k(K::Delete, M::Control)}},
        ParseCase{"back_tab", "\x1b[Z", {k(K::BackTab, M::Shift)}},
        ParseCase{"f1_encodings",
                  "\x1bOP\x1b[11~\x1b[1P\x1b[P\x1b[[A\x1b[1;5P",
                  {fn(1), fn(1), fn(1), fn(1), fn(1), fn(1, M::Control)}},
        ParseCase{
            "function_keys",
            "\x1bOQ\x1bOR\x1bOS\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~\x1b[24;2~",
            {fn(2), fn(3), fn(4), fn(5), fn(6), fn(7), fn(8), fn(9), fn(10), fn(11), fn(12),
             fn(12, M::Shift)}},
        ParseCase{"linux_console_function_keys", "\x1b[[B\x1b[[E", {fn(2), fn(5)}},
        ParseCase{"keypad_centre_and_enter", "\x1b[E\x1bOM", {k(K::KeypadBegin), k(K::Enter)}},
        ParseCase{"event_types",
                  "\x1b[1;1:1A\x1b[1;1:2A\x1b[1;5:3A",
                  {k(K::Up), KeyEvent{KeyCode::of(K::Up), M::None, KeyEventKind::Repeat},
                   KeyEvent{KeyCode::of(K::Up), M::Control, KeyEventKind::Release}}},
        ParseCase{"alt_prefix",
                  "\x1b"
                  "a\x1b"
                  "B\x1b\x7f\x1b\x01",
                  {ch('a', M::Alt), ch('B', M::Alt | M::Shift), k(K::Backspace, M::Alt),
                   ch('a', M::Alt | M::Control)}},
        ParseCase{"alt_multibyte", "\x1b\xc3\xa9", {ch(U'é', M::Alt)}},
        ParseCase{"double_escape_then_key", "\x1b\x1b[A", {k(K::Esc), k(K::Up)}},
        ParseCase{"utf8_two_three_four_bytes",
                  "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
                  {ch(U'é'), ch(U'€'), ch(U'😀')}},
        ParseCase{"invalid_utf8_dropped",
                  "\xff"
                  "a\xc3(\xe0\x80\x80"
                  "b\xed\xa0\x80"
                  "c\xf4\x90\x80\x80"
                  "d\x80",
                  {ch('a'), ch('('), ch('b'), ch('c'), ch('d')}},
        ParseCase{"unknown_sequences_dropped",
                  "\x1b[99~\x1b[1;5X\x1b[9A\x1bOz"
                  "a",
                  {ch('a')}},
        ParseCase{"sgr_and_urxvt_mouse_dropped",
                  "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[32;10;5M"
                  "x",
                  {ch('x')}},
        ParseCase{"x10_mouse_dropped_with_raw_bytes",
                  "\x1b[M \x21\xff"
                  "x",
                  {ch('x')}},
        ParseCase{"focus_dropped",
                  "\x1b[I\x1b[O"
                  "x",
                  {ch('x')}},
        ParseCase{"terminal_replies_dropped",
                  "\x1b[?2026;2$y\x1b[?62;22c\x1b[12;40R\x1b[>1;10;0c"
                  "x",
                  {ch('x')}},
        ParseCase{"bracketed_paste_dropped",
                  "a\x1b[200~pasted \x1b[A text\x1b[201~b",
                  {ch('a'), ch('b')}},
        ParseCase{"broken_sequence_resumes_at_control_byte",
                  "\x1b[1;\x03"
                  "a",
                  {ch('c', M::Control), ch('a')}},
        ParseCase{"broken_sequence_resumes_at_escape", "\x1b[1;5\x1b[B", {k(K::Down)}},
        ParseCase{"absurd_parameters_dropped",
                  "\x1b[1;999999D\x1b[1;0D\x1b[1;65D\x1b[1;5:9D\x1b[1;5;5D"
                  "q",
                  {ch('q')}}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(InputParser, LoneEscapeWaitsForTimeout) {
  InputParser parser;
  EXPECT_TRUE(parser.feed("\x1b").empty());
  // An escape byte is both the Esc key and the start of longer sequences, so the parser must hold
  // it until more bytes or a timeout decide.
  EXPECT_TRUE(parser.has_pending());
  EXPECT_EQ(parser.on_timeout(), std::vector<KeyEvent>{k(K::Esc)});
  EXPECT_FALSE(parser.has_pending());
  // The first timeout used up the escape, so a second one must not report Esc again.
  EXPECT_TRUE(parser.on_timeout().empty());
}

TEST(InputParser, EscapeThenLaterKeyIsAltWhenNoTimeoutCame) {
  InputParser parser;
  EXPECT_TRUE(parser.feed("\x1b").empty());
  // Esc followed by x has the same bytes as Alt+x. Only a call to on_timeout() between the two
  // makes them separate keys.
  EXPECT_EQ(parser.feed("x"), std::vector<KeyEvent>{ch('x', M::Alt)});
}

TEST(InputParser, KeysBeforeAPendingEscapeAreNotHeldBack) {
  InputParser parser;
  // Only the trailing escape is ambiguous, so a and b are returned at once and the timeout later
  // adds just Esc.
  EXPECT_EQ(parser.feed("ab\x1b"), (std::vector<KeyEvent>{ch('a'), ch('b')}));
  EXPECT_EQ(parser.on_timeout(), std::vector<KeyEvent>{k(K::Esc)});
}

TEST(InputParser, TimeoutResolvesOrDiscardsUnfinishedInput) {
  struct Case {
    std::string bytes;
    std::vector<KeyEvent> on_timeout;
  };
  // The first two inputs could have been typed as Alt+[ and Alt+Shift+O, so the timeout turns them
  // into those keys. A half-read parameter list, a cut UTF-8 character and an open paste stand for
  // no key and are discarded.
  const std::vector<Case> cases = {
      {"\x1b[", {ch('[', M::Alt)}},
      {"\x1bO", {ch('O', M::Alt | M::Shift)}},
      {"\x1b[1;5", {}},
      {"\x1b\xc3", {}},
      {"\xe2\x82", {}},
      {"\x1b[200~never ends", {}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    InputParser parser;
    EXPECT_TRUE(parser.feed(c.bytes).empty());
    EXPECT_TRUE(parser.has_pending());
    EXPECT_EQ(parser.on_timeout(), c.on_timeout);
    EXPECT_FALSE(parser.has_pending());
    // After the open paste this also proves that the timeout left paste mode; otherwise z would be
    // swallowed as pasted text.
    EXPECT_EQ(parser.feed("z"), std::vector<KeyEvent>{ch('z')}) << "parser recovers";
  }
}

TEST(InputParser, PasteEndMarkerSplitAcrossReads) {
  InputParser parser;
  // The end marker is cut after its "20", so the parser must remember a partial match between
  // calls. If it forgot, q would still count as pasted text.
  EXPECT_TRUE(parser.feed("\x1b[200~some text\x1b[20").empty());
  EXPECT_EQ(parser.feed("1~q"), std::vector<KeyEvent>{ch('q')});
}

TEST(InputParser, RandomBytesNeverCrashOrGrowWithoutBound) {
  // The fixed seed makes each run feed the same bytes, so a failure can be repeated.
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(1, 40);
  InputParser parser;
  for (int round = 0; round < 5000; ++round) {
    std::string bytes;
    const int n = length(rng);
    for (int i = 0; i < n; ++i) {
      // Bias towards the bytes that start and shape sequences.
      const int r = byte(rng);
      // Of the 256 values of r, 40 give an escape, 20 a bracket and 10 a semicolon. The other 186
      // draw a fresh byte, which can be one of these again.
      bytes += r < 40 ? '\x1b' : r < 60 ? '[' : r < 70 ? ';' : static_cast<char>(byte(rng));
    }
    parser.feed(bytes);
    // Timing out only in every seventh round lets unfinished sequences run on into the next chunk
    // in most rounds and cuts them off in the others.
    if (round % 7 == 0) parser.on_timeout();
  }
  // Whatever state the random bytes left, even an open paste, one timeout must clear it so that
  // the arrow below is read normally.
  parser.on_timeout();
  EXPECT_FALSE(parser.has_pending());
  EXPECT_EQ(parser.feed("\x1b[A"), std::vector<KeyEvent>{k(K::Up)});
}

TEST(KeyEvent, PrintsReadably) {
  EXPECT_EQ(to_string(k(K::Left, M::Control)), "Ctrl+Left");
  EXPECT_EQ(to_string(ch('c')), "Char('c')");
  EXPECT_EQ(to_string(ch(U'é', M::Alt | M::Shift)), "Alt+Shift+Char('é')");
  EXPECT_EQ(to_string(fn(5, M::Control | M::Alt)), "Ctrl+Alt+F5");
  // A control character is printed as an escape, which keeps raw bytes out of test output.
  EXPECT_EQ(to_string(ch('\x01')), "Char('\\x01')");
  // The event kind is printed for a release, whereas the events above carry no such suffix.
  EXPECT_EQ(to_string(KeyEvent{KeyCode::of(K::Up), M::None, KeyEventKind::Release}),
            "Up (Release)");
}

}  // namespace
}  // namespace verdrift::tui
