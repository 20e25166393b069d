/*
 * Checks how terminal input turns into Action values, at two levels. The parameterised suite sends
 * raw bytes through tui::InputParser and then map_key, so it covers the encodings and the mapping
 * together. The MapKey table builds its key events by hand and calls map_key alone, which lets it
 * combine modifiers freely without an encoding for each. A last test covers the printed form of
 * actions.
 */
#include "app/key_mapping.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/input.hpp"

namespace verdrift::app {
namespace {

// From the bytes a terminal sends, through the parser (with the quiet-terminal timeout at
// the end, as the input thread does), to the actions the screens receive.
std::vector<Action> actions_for(const std::string& bytes) {
  // A new parser for each call, so the unfinished bytes of one case cannot leak into the next.
  tui::InputParser parser;
  std::vector<tui::KeyEvent> keys = parser.feed(bytes);
  // Needed for input that feed() holds back: a lone "\x1b" becomes Esc only at the timeout, while
  // the cut-off "\x1b[1;5" gives no key at all.
  for (const auto& k : parser.on_timeout()) keys.push_back(k);
  std::vector<Action> out;
  for (const auto& k : keys) {
    // A key without an action leaves no trace, so an empty result can mean that the parser dropped
    // the bytes or that map_key had nothing for the key.
    if (auto action = map_key(k)) out.push_back(*action);
  }
  return out;
}

struct MappingCase {
  // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
  // digits and underscores.
  std::string name;
  // Some cases split this into adjacent literals, because a hex escape swallows every hex digit
  // after it: "\x1bc" would be one escape of value 0x1bc, not ESC and the letter c. The string is
  // built from a C string, so a zero byte would cut it short.
  std::string bytes;
  std::vector<Action> expected;
};

// googletest finds this by argument-dependent lookup and prints the case's name on failure in
// place of the raw members.
void PrintTo(const MappingCase& c, std::ostream* out) { *out << c.name; }

class KeyMappingTest : public ::testing::TestWithParam<MappingCase> {};

// Whole lists are compared, so an extra, missing or misplaced action fails the case.
TEST_P(KeyMappingTest, BytesToActions) {
  EXPECT_EQ(actions_for(GetParam().bytes), GetParam().expected);
}

const Action kC = Action::Char(U'c');

// The modifier parameter in a sequence is 1 plus a bit sum of Shift 1, Alt 2 and Ctrl 4. So 5 is
// Ctrl, 6 is Ctrl with Shift and 7 is Ctrl with Alt, and these three turn Left into WordLeft,
// while 2 and 3 leave it as Left. A control byte is the letter's low five bits: 0x08 is Ctrl+H,
// 0x16 Ctrl+V and 0x03 Ctrl+C. In the home and end case ten sequences give eight actions, as the
// last two map to nothing. A key release maps like a press here; EventHandler drops releases
// earlier.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMappingTest,
    ::testing::Values(
        MappingCase{"arrows_plain",
                    "\x1b[A\x1b[B\x1b[C\x1b[D",
                    {Action::Up, Action::Down, Action::Right, Action::Left}},
        MappingCase{"arrows_application_mode",
                    "\x1bOA\x1bOB\x1bOC\x1bOD",
                    {Action::Up, Action::Down, Action::Right, Action::Left}},
        MappingCase{"arrows_ctrl",
                    "\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D",
                    {Action::Up, Action::Down, Action::WordRight, Action::WordLeft}},
        MappingCase{"arrows_shift",
                    "\x1b[1;2A\x1b[1;2B\x1b[1;2C\x1b[1;2D",
                    {Action::Up, Action::Down, Action::Right, Action::Left}},
        MappingCase{"arrows_ctrl_shift",
                    "\x1b[1;6A\x1b[1;6B\x1b[1;6C\x1b[1;6D",
                    {Action::Up, Action::Down, Action::WordRight, Action::WordLeft}},
        MappingCase{"arrows_alt_and_ctrl_alt",
                    "\x1b[1;3D\x1b[1;7D\x1b[1;3C",
                    {Action::Left, Action::WordLeft, Action::Right}},
        MappingCase{"shift_tab_and_tab", "\x1b[Z\t", {Action::BackTab, Action::Tab}},
        MappingCase{"f1_usual_encodings",
                    "\x1bOP\x1b[11~\x1b[1P\x1b[[A\x1b[1;5P",
                    {Action::F1, Action::F1, Action::F1, Action::F1, Action::F1}},
        MappingCase{
            "f2_to_f12_nothing",
            "\x1bOQ\x1bOR\x1bOS\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~\x1b[1;2Q",
            {}},
        MappingCase{"page_up_down",
                    "\x1b[5~\x1b[6~\x1b[5;5~",
                    {Action::PageUp, Action::PageDown, Action::PageUp}},
        MappingCase{"delete", "\x1b[3~\x1b[3;2~", {Action::Delete, Action::Delete}},
        MappingCase{"home_and_end_in_every_form_insert_nothing",
                    "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1b[2~\x1b[E",
                    {Action::Home, Action::End, Action::Home, Action::End, Action::Home,
                     Action::End, Action::Home, Action::End}},
        MappingCase{"enter", "\r\x1bOM", {Action::Enter, Action::Enter}},
        MappingCase{"backspace_7f", "\x7f", {Action::Backspace}},
        MappingCase{"backspace_08_is_ctrl_h", "\x08", {Action::BackspaceWord}},
        MappingCase{"alt_backspace_is_backspace", "\x1b\x7f", {Action::Backspace}},
        MappingCase{"ctrl_delete_is_delete", "\x1b[3;5~", {Action::Delete}},
        MappingCase{"ctrl_v_pastes", "\x16", {Action::Paste}},
        MappingCase{"ctrl_c_interrupts_and_other_ctrl_letters_do_nothing",
                    "\x03\x18\x01"
                    "c",
                    {Action::Interrupt, kC}},

        MappingCase{"upper_h_with_alt_is_a_letter", "\x1bH", {Action::Char(U'H')}},
        MappingCase{"alt_letter",
                    "\x1b"
                    "c\x1b"
                    "d",
                    {kC, Action::Char(U'd')}},
        MappingCase{"alt_ctrl_h_still_deletes_word", "\x1b\x08", {Action::BackspaceWord}},
        MappingCase{"letters_as_typed",
                    "cCfFhH",
                    {kC, Action::Char(U'C'), Action::Char(U'f'), Action::Char(U'F'),
                     Action::Char(U'h'), Action::Char(U'H')}},
        MappingCase{"multibyte_utf8",
                    "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
                    {Action::Char(U'é'), Action::Char(U'€'), Action::Char(U'😀')}},
        MappingCase{"lone_escape", "\x1b", {Action::Esc}},
        MappingCase{"escape_escape", "\x1b\x1b", {Action::Esc, Action::Esc}},
        MappingCase{"several_keys_in_one_read",
                    "ab\x1b[A\r\x7f\x1b[1;5D\x1b",
                    {Action::Char(U'a'), Action::Char(U'b'), Action::Up, Action::Enter,
                     Action::Backspace, Action::WordLeft, Action::Esc}},
        MappingCase{"unknown_sequences_dropped",
                    "\x1b[99~\x1b[1;5X\x1b[<0;1;1M\x1b[?2026;2$y\x1b[I"
                    "x",
                    {Action::Char(U'x')}},
        MappingCase{"truncated_sequence_dropped", "\x1b[1;5", {}},
        MappingCase{"invalid_utf8_dropped",
                    "\xff\xc3(\xed\xa0\x80"
                    "y",
                    {Action::Char(U'('), Action::Char(U'y')}},
        MappingCase{"key_release_still_maps", "\x1b[1;1:3A", {Action::Up}}),
    [](const auto& param_info) { return param_info.param.name; });

// Shift, Alt, Super, Hyper and Meta leave the action as it is without them. Under Ctrl the
// letter's case counts: 'h' with Ctrl and Shift deletes a word, while 'H' with Ctrl gives nothing.
TEST(MapKey, OnlyControlCountsAmongModifiers) {
  using tui::KeyCode;
  using tui::KeyModifiers;
  using M = KeyModifiers;
  struct Case {
    tui::KeyEvent key;
    // nullopt stands for a key that map_key gives no action.
    std::optional<Action> expected;
  };
  const std::vector<Case> cases = {
      {tui::key(KeyCode::of(tui::KeyCodeKind::Backspace), M::Control), Action::BackspaceWord},
      {tui::key(KeyCode::of(tui::KeyCodeKind::Backspace), M::Control | M::Alt | M::Super),
       Action::BackspaceWord},
      {tui::key(KeyCode::of(tui::KeyCodeKind::Backspace), M::Alt | M::Shift | M::Super),
       Action::Backspace},
      {tui::key(KeyCode::character(U'h'), M::Control | M::Shift), Action::BackspaceWord},
      // With Ctrl a key never acts as its letter.
      {tui::key(KeyCode::character(U'H'), M::Control), std::nullopt},
      {tui::key(KeyCode::character(U'V'), M::Control | M::Shift), std::nullopt},
      {tui::key(KeyCode::character(U'c'), M::Control | M::Alt), Action::Interrupt},
      {tui::key(KeyCode::character(U'v'), M::Control | M::Meta), Action::Paste},
      {tui::key(KeyCode::character(U'v'), M::Alt), Action::Char(U'v')},
      {tui::key(KeyCode::of(tui::KeyCodeKind::Right), M::Hyper | M::Control), Action::WordRight},
      {tui::key(KeyCode::of(tui::KeyCodeKind::Right), M::Hyper | M::Meta), Action::Right},
      {tui::key(KeyCode::of(tui::KeyCodeKind::Esc), M::Control), Action::Esc},
      {tui::key(KeyCode::of(tui::KeyCodeKind::Enter), M::Control), Action::Enter},
      {tui::key(KeyCode::f(1), M::Shift), Action::F1},
      {tui::key(KeyCode::f(20)), std::nullopt},
      {tui::key(KeyCode::of(tui::KeyCodeKind::Null)), std::nullopt},
      {tui::key(KeyCode::of(tui::KeyCodeKind::KeypadBegin)), std::nullopt},
  };
  for (const auto& c : cases) {
    // The loop goes on after a failed row, so the key is printed to tell which row it was.
    EXPECT_EQ(map_key(c.key), c.expected) << tui::to_string(c.key);
  }
}

TEST(Action, PrintsReadably) {
  EXPECT_EQ(to_string(Action::WordLeft), "WordLeft");
  // Char shows its code point as UTF-8 between quotes; the other actions checked here print just
  // their name.
  EXPECT_EQ(to_string(Action::Char(U'é')), "Char('é')");
  EXPECT_EQ(to_string(Action::BackTab), "BackTab");
}

}  // namespace
}  // namespace verdrift::app
