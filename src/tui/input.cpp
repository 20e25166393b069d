/*
 * Turns the raw bytes a terminal sends into key events, even when a key is split between reads.
 * feed appends to a buffer and reads one unit at a time from its front; the parsers answer with a
 * Step: a key, something to skip, too few bytes, or the start of a paste. Consumed bytes are
 * erased and an unfinished tail stays for the next call. As a lone ESC may be a key or begin a
 * sequence, on_timeout settles such a tail. Pasted text is discarded up to its end marker, a state
 * that also lasts between calls.
 */
#include "tui/input.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "unicode/utf8.hpp"

namespace verdrift::tui {

namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kPasteEnd = "\x1b[201~";
// Longest control sequence we wait for; longer ones are garbage and are dropped.
constexpr std::size_t kMaxSequence = 64;

// How a sequence introduces its final part.
enum class Intro : std::uint8_t {
  CsiFinal,      // ESC [ <params> <letter>
  CsiTilde,      // ESC [ <number> ; <params> ~
  Ss3,           // ESC O <modifier digits> <letter>
  LinuxConsole,  // ESC [ [ <letter>
};

struct SequenceEntry {
  Intro intro;
  int key;  // the final letter, or the number before '~'
  KeyCode code;
};

using K = KeyCodeKind;

// Every key the parser knows how to read from an escape sequence.
constexpr std::array kSequences = std::to_array<SequenceEntry>({
    {Intro::CsiFinal, 'A', KeyCode::of(K::Up)},
    {Intro::CsiFinal, 'B', KeyCode::of(K::Down)},
    {Intro::CsiFinal, 'C', KeyCode::of(K::Right)},
    {Intro::CsiFinal, 'D', KeyCode::of(K::Left)},
    {Intro::CsiFinal, 'H', KeyCode::of(K::Home)},
    {Intro::CsiFinal, 'F', KeyCode::of(K::End)},
    {Intro::CsiFinal, 'E', KeyCode::of(K::KeypadBegin)},
    {Intro::CsiFinal, 'G', KeyCode::of(K::KeypadBegin)},
    {Intro::CsiFinal, 'P', KeyCode::f(1)},
    {Intro::CsiFinal, 'Q', KeyCode::f(2)},
    {Intro::CsiFinal, 'R', KeyCode::f(3)},
    {Intro::CsiFinal, 'S', KeyCode::f(4)},
    {Intro::CsiFinal, 'Z', KeyCode::of(K::BackTab)},
    {Intro::Ss3, 'A', KeyCode::of(K::Up)},
    {Intro::Ss3, 'B', KeyCode::of(K::Down)},
    {Intro::Ss3, 'C', KeyCode::of(K::Right)},
    {Intro::Ss3, 'D', KeyCode::of(K::Left)},
    {Intro::Ss3, 'H', KeyCode::of(K::Home)},
    {Intro::Ss3, 'F', KeyCode::of(K::End)},
    {Intro::Ss3, 'E', KeyCode::of(K::KeypadBegin)},
    {Intro::Ss3, 'M', KeyCode::of(K::Enter)},
    {Intro::Ss3, 'P', KeyCode::f(1)},
    {Intro::Ss3, 'Q', KeyCode::f(2)},
    {Intro::Ss3, 'R', KeyCode::f(3)},
    {Intro::Ss3, 'S', KeyCode::f(4)},
    {Intro::LinuxConsole, 'A', KeyCode::f(1)},
    {Intro::LinuxConsole, 'B', KeyCode::f(2)},
    {Intro::LinuxConsole, 'C', KeyCode::f(3)},
    {Intro::LinuxConsole, 'D', KeyCode::f(4)},
    {Intro::LinuxConsole, 'E', KeyCode::f(5)},
    {Intro::CsiTilde, 1, KeyCode::of(K::Home)},
    {Intro::CsiTilde, 2, KeyCode::of(K::Insert)},
    {Intro::CsiTilde, 3, KeyCode::of(K::Delete)},
    {Intro::CsiTilde, 4, KeyCode::of(K::End)},
    {Intro::CsiTilde, 5, KeyCode::of(K::PageUp)},
    {Intro::CsiTilde, 6, KeyCode::of(K::PageDown)},
    {Intro::CsiTilde, 7, KeyCode::of(K::Home)},
    {Intro::CsiTilde, 8, KeyCode::of(K::End)},
    {Intro::CsiTilde, 11, KeyCode::f(1)},
    {Intro::CsiTilde, 12, KeyCode::f(2)},
    {Intro::CsiTilde, 13, KeyCode::f(3)},
    {Intro::CsiTilde, 14, KeyCode::f(4)},
    {Intro::CsiTilde, 15, KeyCode::f(5)},
    {Intro::CsiTilde, 17, KeyCode::f(6)},
    {Intro::CsiTilde, 18, KeyCode::f(7)},
    {Intro::CsiTilde, 19, KeyCode::f(8)},
    {Intro::CsiTilde, 20, KeyCode::f(9)},
    {Intro::CsiTilde, 21, KeyCode::f(10)},
    {Intro::CsiTilde, 23, KeyCode::f(11)},
    {Intro::CsiTilde, 24, KeyCode::f(12)},
    {Intro::CsiTilde, 25, KeyCode::f(13)},
    {Intro::CsiTilde, 26, KeyCode::f(14)},
    {Intro::CsiTilde, 28, KeyCode::f(15)},
    {Intro::CsiTilde, 29, KeyCode::f(16)},
    {Intro::CsiTilde, 31, KeyCode::f(17)},
    {Intro::CsiTilde, 32, KeyCode::f(18)},
    {Intro::CsiTilde, 33, KeyCode::f(19)},
    {Intro::CsiTilde, 34, KeyCode::f(20)},
});

// Opens a paste as ESC [ 200 ~; parse_csi handles it itself, so the table has no entry for it.
constexpr int kPasteStart = 200;

std::optional<KeyCode> lookup(Intro intro, int key) {
  const auto* it = std::find_if(kSequences.begin(), kSequences.end(), [&](const auto& entry) {
    return entry.intro == intro && entry.key == key;
  });
  if (it == kSequences.end()) return std::nullopt;
  return it->code;
}

// C0 control bytes, as the chord that produces them.
constexpr std::array<KeyEvent, 0x20> kControlBytes = [] {
  std::array<KeyEvent, 0x20> table{};
  // Byte 1 gives Ctrl+a and byte 0x1A Ctrl+z. The loop must come first, because Tab (Ctrl+i) and
  // Enter (Ctrl+m) overwrite their letters below; 0x0A stays Ctrl+j.
  for (char32_t b = 1; b <= 0x1A; ++b) {
    table[b] = key(KeyCode::character(U'a' + b - 1), KeyModifiers::Control);
  }
  table[0x00] = key(KeyCode::character(U' '), KeyModifiers::Control);
  table[0x09] = key(KeyCode::of(K::Tab));
  table[0x0D] = key(KeyCode::of(K::Enter));
  table[0x1B] = key(KeyCode::of(K::Esc));
  table[0x1C] = key(KeyCode::character(U'\\'), KeyModifiers::Control);
  table[0x1D] = key(KeyCode::character(U']'), KeyModifiers::Control);
  table[0x1E] = key(KeyCode::character(U'^'), KeyModifiers::Control);
  table[0x1F] = key(KeyCode::character(U'_'), KeyModifiers::Control);
  return table;
}();

// The outcome of reading one unit (a key, or something to skip) at the front of the input.
struct Step {
  enum class Status : std::uint8_t { Key, Dropped, NeedMore, PasteStart };
  Status status = Status::NeedMore;
  // Has to be above zero for a key or a drop, or feed would read the same bytes forever.
  std::size_t consumed = 0;
  KeyEvent event{};

  static Step need_more() { return {}; }
  static Step dropped(std::size_t n) { return {Status::Dropped, n, {}}; }
  static Step got(std::size_t n, KeyEvent e) { return {Status::Key, n, e}; }
};

// Where char is signed, bytes from 0x80 up are negative and would pass tests such as b < 0x20.
std::uint8_t byte_at(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// A character split across reads waits for its remaining bytes; an ill-formed sequence is
// dropped up to the first byte that cannot continue it.
Step parse_utf8(std::string_view in) {
  const unicode::Decoded d = unicode::decode(in, 0);
  switch (d.status) {
    case unicode::DecodeStatus::Valid:
      return Step::got(d.length, key(KeyCode::character(d.code_point)));
    case unicode::DecodeStatus::Truncated:
      return Step::need_more();
    case unicode::DecodeStatus::Invalid:
      break;
  }
  return Step::dropped(d.length);
}

// One key that does not start with ESC.
Step parse_plain(std::string_view in) {
  const std::uint8_t b = byte_at(in, 0);
  if (b < 0x20) return Step::got(1, kControlBytes[b]);
  if (b == 0x7F) return Step::got(1, key(KeyCode::of(K::Backspace)));
  if (b < 0x80) {
    // The terminal sends only the letter, so Shift is inferred from it; other shifted symbols such
    // as '!' get no modifier.
    const bool upper = b >= 'A' && b <= 'Z';
    return Step::got(1,
                     key(KeyCode::character(b), upper ? KeyModifiers::Shift : KeyModifiers::None));
  }
  return parse_utf8(in);
}

// The defaults describe a plain press, so a sequence that leaves its parameters out, such as ESC [
// A, needs no special case.
struct CsiParams {
  std::optional<int> first;  // the first number, if given
  int modifier_param = 1;    // the xterm modifier parameter (1 = none)
  int event_type = 1;        // 1 press, 2 repeat, 3 release
  bool ok = true;
};

// The cap keeps a long run of digits from overflowing: at most 65535 * 10 + 9 is computed before
// the min.
int clamp_digit(int value, char c) { return std::min(value * 10 + (c - '0'), 0xFFFF); }

// "<first>;<modifiers>[:<event type>]", each part optional.
CsiParams parse_params(std::string_view params) {
  // Traced for "1;5:3": first is 1, ';' moves to field 1 where 5 is the modifier parameter, and
  // ':' moves to sub 1 where 3 is the event type. In ";5" the first field has no number and stays
  // unset.
  CsiParams out;
  int field = 0;
  int sub = 0;
  std::optional<int> number;
  auto store = [&] {
    if (!number) return;
    if (field == 0 && sub == 0) out.first = number;
    if (field == 1 && sub == 0) out.modifier_param = *number;
    if (field == 1 && sub == 1) out.event_type = *number;
    number.reset();
  };
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      number = clamp_digit(number.value_or(0), c);
    } else if (c == ';') {
      store();
      ++field;
      sub = 0;
    } else if (c == ':') {
      store();
      ++sub;
    } else {
      out.ok = false;  // private markers belong to mouse reports and terminal replies
    }
  }
  store();
  // A parameter of 1 to 64 leaves 0 to 63 once with_params subtracts one.
  if (field > 1 || out.modifier_param < 1 || out.modifier_param > 64) out.ok = false;
  if (out.event_type < 1 || out.event_type > 3) out.ok = false;
  return out;
}

KeyEvent with_params(KeyCode code, const CsiParams& p) {
  // xterm sends one plus a bit mask, so 5 becomes 4, its bit for Ctrl. The casts here and below
  // need KeyModifiers to use the same bits and KeyEventKind to run press, repeat, release.
  KeyEvent e = key(code, static_cast<KeyModifiers>(p.modifier_param - 1));
  e.kind = static_cast<KeyEventKind>(p.event_type - 1);
  // ESC [ Z already means Shift+Tab and usually carries no parameter to say so.
  if (code.kind == K::BackTab) e.modifiers = e.modifiers | KeyModifiers::Shift;
  return e;
}

// `in` starts with "ESC [".
Step parse_csi(std::string_view in) {
  if (in.size() < 3) return Step::need_more();
  if (in[2] == '[') {  // Linux console F1-F5
    if (in.size() < 4) return Step::need_more();
    auto code = lookup(Intro::LinuxConsole, in[3]);
    return code ? Step::got(4, key(*code)) : Step::dropped(4);
  }
  if (in[2] == 'M') {  // X10 mouse report: three raw bytes follow
    return in.size() < 6 ? Step::need_more() : Step::dropped(6);
  }
  // Walks the standard CSI layout: parameter bytes 0x30 to 0x3F, then intermediates 0x20 to 0x2F,
  // then one final byte 0x40 to 0x7E.
  std::size_t i = 2;
  while (i < in.size() && byte_at(in, i) >= 0x30 && byte_at(in, i) <= 0x3F) ++i;
  const std::size_t params_end = i;
  while (i < in.size() && byte_at(in, i) >= 0x20 && byte_at(in, i) <= 0x2F) ++i;
  if (i >= in.size()) return i >= kMaxSequence ? Step::dropped(i) : Step::need_more();
  const std::uint8_t final_byte = byte_at(in, i);
  // The misplaced byte is not consumed, so an ESC there can start a sequence of its own.
  if (final_byte < 0x40 || final_byte > 0x7E) return Step::dropped(i);  // not a sequence
  const std::size_t consumed = i + 1;
  if (params_end != i) return Step::dropped(consumed);  // intermediates: replies, not keys

  const std::string_view params = in.substr(2, params_end - 2);
  const CsiParams p = parse_params(params);
  if (final_byte == '~' && p.ok && p.first == kPasteStart)
    return {Step::Status::PasteStart, consumed, {}};
  if (!p.ok) return Step::dropped(consumed);
  std::optional<KeyCode> code;
  if (final_byte == '~') {
    if (p.first) code = lookup(Intro::CsiTilde, *p.first);
  } else if (p.first.value_or(1) == 1) {  // anything else is a report (cursor position etc.)
    // ESC [ 1;5C is Right with a modifier, while ESC [ 12;40R, a cursor position, is dropped and
    // not taken for F3.
    code = lookup(Intro::CsiFinal, final_byte);
  }
  return code ? Step::got(consumed, with_params(*code, p)) : Step::dropped(consumed);
}

// `in` starts with "ESC O".
Step parse_ss3(std::string_view in) {
  std::size_t i = 2;
  int modifier_param = 1;
  while (i < in.size() && in[i] >= '0' && in[i] <= '9') {
    // The first digit replaces the default 1 instead of extending it, so ESC O 5 P yields 5 and
    // not 15.
    modifier_param = clamp_digit(i == 2 ? 0 : modifier_param, in[i]);
    ++i;
  }
  if (i >= in.size()) return i >= kMaxSequence ? Step::dropped(i) : Step::need_more();
  if (byte_at(in, i) < 0x40 || byte_at(in, i) > 0x7E) return Step::dropped(i);
  auto code = lookup(Intro::Ss3, in[i]);
  if (!code || modifier_param < 1 || modifier_param > 64) return Step::dropped(i + 1);
  CsiParams p;
  p.modifier_param = modifier_param;
  return Step::got(i + 1, with_params(*code, p));
}

Step parse_one(std::string_view in) {
  if (in[0] != kEsc) return parse_plain(in);
  // Could still become an arrow key or an Alt chord; on_timeout decides if nothing follows.
  if (in.size() < 2) return Step::need_more();
  if (in[1] == '[') return parse_csi(in);
  if (in[1] == 'O') return parse_ss3(in);
  // Takes only the first ESC, so ESC ESC [ A comes out as Esc and then Up.
  if (in[1] == kEsc) return Step::got(1, key(KeyCode::of(K::Esc)));
  Step inner = parse_plain(in.substr(1));  // ESC prefix: the same key with Alt
  // A character cut short after ESC consumes nothing, so the ESC is read again together with the
  // remaining bytes.
  if (inner.status == Step::Status::NeedMore) return inner;
  inner.consumed += 1;
  inner.event.modifiers = inner.event.modifiers | KeyModifiers::Alt;
  return inner;
}

}  // namespace

void InputParser::skip_paste(std::size_t& pos) {
  const std::size_t end = buffer_.find(kPasteEnd, pos);
  if (end != std::string::npos) {
    pos = end + kPasteEnd.size();
    in_paste_ = false;
    return;
  }
  // Keep only what could be the start of the end marker.
  const std::size_t keep = std::min(buffer_.size() - pos, kPasteEnd.size() - 1);
  // At most 5 bytes of the 6-byte marker are kept: a read ending in ESC [ 20 is matched once 1~
  // arrives, and however long the paste, only this tail stays buffered.
  pos = buffer_.size() - keep;
}

std::vector<KeyEvent> InputParser::feed(std::string_view bytes) {
  buffer_.append(bytes);
  std::vector<KeyEvent> keys;
  std::size_t pos = 0;
  while (pos < buffer_.size()) {
    if (in_paste_) {
      skip_paste(pos);
      // The kept tail is still in the buffer, so going round again without new bytes would never
      // end.
      if (in_paste_) break;
      continue;
    }
    const Step step = parse_one(std::string_view(buffer_).substr(pos));
    if (step.status == Step::Status::NeedMore) break;
    if (step.status == Step::Status::Key) keys.push_back(step.event);
    if (step.status == Step::Status::PasteStart) in_paste_ = true;
    pos += step.consumed;
  }
  buffer_.erase(0, pos);
  return keys;
}

// Settles a tail that got no continuation: ESC is the Esc key, ESC [ is Alt+[, and ESC O is
// Alt+Shift+O, since parse_plain adds Shift to capitals. Other partial input is discarded.
std::vector<KeyEvent> InputParser::on_timeout() {
  std::vector<KeyEvent> keys;
  const bool lone_intro =
      buffer_.size() == 2 && buffer_[0] == kEsc && (buffer_[1] == '[' || buffer_[1] == 'O');
  if (!in_paste_ && buffer_ == std::string_view("\x1b")) {
    keys.push_back(key(KeyCode::of(K::Esc)));
  } else if (!in_paste_ && lone_intro) {
    KeyEvent e = parse_plain(std::string_view(buffer_).substr(1)).event;
    e.modifiers = e.modifiers | KeyModifiers::Alt;
    keys.push_back(e);
  }
  buffer_.clear();
  // Lets typing through again if the end marker of a paste never arrived.
  in_paste_ = false;
  return keys;
}

}  // namespace verdrift::tui
