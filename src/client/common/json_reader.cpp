/*
 * Reads JSON in place, with pos_ as the shared cursor and no tree built. Typed readers take the
 * value at the cursor, and skip() passes over a value while still checking its syntax. A reader
 * leaves pos_ just past what it consumed, and the next one skips leading whitespace itself. A
 * mismatch ends in fail(), which throws JsonDecodeError, so code after a check can rely on its
 * condition. Callers use mark_seen() and require() to follow the fields of an object, and finish()
 * once the top value is read.
 */
#include "client/common/json_reader.hpp"

#include <array>
#include <limits>

#include "logging/excerpt.hpp"
#include "unicode/utf8.hpp"

namespace verdrift::client {

namespace {

// Bytes that end the plain run inside a string: the quote, the backslash, control
// characters (never allowed raw) and the start of a multi-byte UTF-8 sequence.
constexpr std::array<bool, 256> kStringStop = [] {
  std::array<bool, 256> table{};
  for (std::size_t i = 0; i < 256; ++i) {
    table[i] = i < 0x20 || i == '"' || i == '\\' || i >= 0x80;
  }
  return table;
}();

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void JsonReader::fail(std::string_view message) const {
  std::size_t line = 1;
  std::size_t column = 0;
  const std::size_t end = pos_ < text_.size() ? pos_ : text_.size();
  for (std::size_t i = 0; i < end; ++i) {
    if (text_[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  throw JsonDecodeError(std::string(message) + " at line " + std::to_string(line) + " column " +
                        std::to_string(column));
}

void JsonReader::invalid_type(std::string_view expected) const {
  if (pos_ >= text_.size()) fail("EOF while parsing a value");
  std::string_view found;
  switch (text_[pos_]) {
    case 'n':
      found = "null";
      break;
    case 't':
    case 'f':
      found = "boolean";
      break;
    case '"':
      found = "string";
      break;
    case '[':
      found = "sequence";
      break;
    case '{':
      found = "map";
      break;
    default:
      if (text_[pos_] == '-' || is_digit(text_[pos_])) {
        found = "number";
      } else {
        fail("expected value");
      }
  }
  fail(std::string("invalid type: ") + std::string(found) + ", expected " + std::string(expected));
}

void JsonReader::skip_whitespace() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
    ++pos_;
  }
}

bool JsonReader::consume_if(char c) {
  if (pos_ < text_.size() && text_[pos_] == c) {
    ++pos_;
    return true;
  }
  return false;
}

void JsonReader::expect_char(char c, std::string_view message) {
  if (pos_ >= text_.size()) fail("EOF while parsing");
  if (text_[pos_] != c) fail(message);
  ++pos_;
}

void JsonReader::begin_container(char open, std::string_view expected) {
  skip_whitespace();
  if (pos_ >= text_.size() || text_[pos_] != open) invalid_type(expected);
  if (++depth_ > kMaxDepth) fail("recursion limit exceeded");
  ++pos_;
  skip_whitespace();
}

// The key is a view: into the input when it has no escapes, otherwise into key_buffer_, which the
// next read_key() clears. A caller that needs an escaped key after reading a nested object must
// copy it.
std::string_view JsonReader::read_key() {
  skip_whitespace();
  if (pos_ >= text_.size()) fail("EOF while parsing an object");
  if (text_[pos_] != '"') fail("key must be a string");
  ++pos_;
  const std::size_t start = pos_;
  key_buffer_.clear();
  const bool escaped = scan_string(&key_buffer_);
  const std::string_view key =
      escaped ? std::string_view(key_buffer_) : text_.substr(start, pos_ - 1 - start);
  skip_whitespace();
  expect_char(':', "expected `:`");
  return key;
}

// Starts after the opening quote, ends after the closing one, and tells whether there was an
// escape. Without one, out is left untouched and the caller takes the text straight from the
// input. For ab\ncd, the backslash assigns "ab", read_escape() appends a line feed, and the quote
// appends "cd". With a null out the string is only checked.
bool JsonReader::scan_string(std::string* out) {
  const std::size_t start = pos_;
  bool escaped = false;
  std::size_t run_start = pos_;
  for (;;) {
    while (pos_ < text_.size() && !kStringStop[static_cast<unsigned char>(text_[pos_])]) ++pos_;
    if (pos_ >= text_.size()) fail("EOF while parsing a string");
    const auto c = static_cast<unsigned char>(text_[pos_]);
    if (c >= 0x80) {
      skip_utf8_sequence();  // stays in the current run
      continue;
    }
    if (c < 0x20) fail("control character (\\u0000-\\u001F) found while parsing a string");
    // The closing quote or a backslash ends the run; only decoded text needs copying.
    if (out != nullptr) {
      if (escaped) {
        out->append(text_.substr(run_start, pos_ - run_start));
      } else if (c == '\\') {
        out->assign(text_.substr(start, pos_ - start));
      }
    }
    ++pos_;
    if (c == '"') return escaped;
    escaped = true;
    read_escape(out);
    run_start = pos_;
  }
}

void JsonReader::skip_utf8_sequence() {
  const unicode::Decoded d = unicode::decode(text_, pos_);
  if (d.status == unicode::DecodeStatus::Valid) {
    pos_ += d.length;
    return;
  }
  // Only the wording of the error is still open: a text cut inside a 3-byte character is reported
  // as ended, not as invalid.
  const std::size_t length = unicode::sequence_length(static_cast<unsigned char>(text_[pos_]));
  if (length == 0) fail("invalid unicode code point");
  // A sequence that would run past the end is reported as the end, before its bytes are judged.
  if (pos_ + length > text_.size()) fail("EOF while parsing a string");
  pos_ += d.length;  // the error points at the byte that breaks the sequence
  fail("invalid unicode code point");
}

std::uint32_t JsonReader::read_hex4() {
  if (pos_ + 4 > text_.size()) fail("EOF while parsing a string");
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const int h = hex_value(text_[pos_]);
    if (h < 0) fail("invalid escape");
    value = (value << 4U) | static_cast<std::uint32_t>(h);
    ++pos_;
  }
  return value;
}

// Entered with pos_ just after the backslash. The two tables run in parallel, so the index of the
// escape letter picks the byte it stands for.
void JsonReader::read_escape(std::string* out) {
  if (pos_ >= text_.size()) fail("EOF while parsing a string");
  static constexpr std::string_view kEscapes = "\"\\/bfnrt";
  static constexpr std::string_view kDecoded = "\"\\/\b\f\n\r\t";
  const char e = text_[pos_];
  if (const auto i = kEscapes.find(e); i != std::string_view::npos) {
    ++pos_;
    if (out != nullptr) *out += kDecoded[i];
    return;
  }
  if (e != 'u') fail("invalid escape");
  ++pos_;
  std::uint32_t cp = read_hex4();
  // A surrogate half alone is no character and has no UTF-8 form, so a pair must be complete and
  // in order.
  if (cp >= 0xDC00 && cp <= 0xDFFF) fail("lone trailing surrogate in hex escape");
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    if (pos_ + 2 > text_.size() || text_[pos_] != '\\' || text_[pos_ + 1] != 'u') {
      fail("lone leading surrogate in hex escape");
    }
    pos_ += 2;
    const std::uint32_t low_half = read_hex4();
    if (low_half < 0xDC00 || low_half > 0xDFFF) fail("lone leading surrogate in hex escape");
    cp = 0x10000 + ((cp - 0xD800) << 10U) + (low_half - 0xDC00);
  }
  if (out != nullptr) unicode::append_utf8(*out, cp);
}

std::string JsonReader::string() {
  skip_whitespace();
  if (pos_ >= text_.size() || text_[pos_] != '"') invalid_type("a string");
  ++pos_;
  const std::size_t start = pos_;
  std::string out;
  if (!scan_string(&out)) out.assign(text_.substr(start, pos_ - 1 - start));
  return out;
}

std::uint64_t JsonReader::u64() {
  skip_whitespace();
  if (pos_ >= text_.size() || (text_[pos_] != '-' && !is_digit(text_[pos_]))) invalid_type("u64");
  const std::size_t start = pos_;
  if (text_[pos_] == '-') {
    skip_number();
    fail("invalid value: number `" + logging::excerpt(text_.substr(start, pos_ - start)) +
         "`, expected u64");
  }
  std::uint64_t value = 0;
  bool overflow = false;
  while (pos_ < text_.size() && is_digit(text_[pos_])) {
    const auto digit = static_cast<std::uint64_t>(text_[pos_] - '0');
    // Tested before multiplying, since value * 10 + digit could wrap. With 1844674407370955161
    // read so far, a 5 gives the maximum and a 6 overflows. It is only noted here, because a
    // fraction or exponent may follow, and then the type is the error to report.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) overflow = true;
    value = value * 10 + digit;
    ++pos_;
  }
  if (pos_ - start > 1 && text_[start] == '0') fail("invalid number");
  if (pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E')) {
    pos_ = start;
    skip_number();
    fail("invalid type: floating point `" + logging::excerpt(text_.substr(start, pos_ - start)) +
         "`, expected u64");
  }
  if (overflow) fail("number out of range for u64");
  return value;
}

// Consumes nothing but whitespace when the value is not null, so the caller can go on to read it.
// A value that starts with n but is not null throws.
bool JsonReader::take_null() {
  skip_whitespace();
  if (pos_ < text_.size() && text_[pos_] == 'n') {
    skip_literal("null");
    return true;
  }
  return false;
}

void JsonReader::skip_number() {
  if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
  if (pos_ >= text_.size()) fail("EOF while parsing a value");
  if (text_[pos_] == '0') {
    ++pos_;
  } else if (is_digit(text_[pos_])) {
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
  } else {
    fail("invalid number");
  }
  if (pos_ < text_.size() && text_[pos_] == '.') {
    ++pos_;
    if (pos_ >= text_.size() || !is_digit(text_[pos_])) fail("invalid number");
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (pos_ >= text_.size() || !is_digit(text_[pos_])) fail("invalid number");
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
  }
  // Only a leading zero gets here with a digit next, as in 01; the loops above consume all other
  // digits.
  if (pos_ < text_.size() && is_digit(text_[pos_])) fail("invalid number");
}

// The caller has seen a character at pos_, which keeps substr() within range. What follows the
// literal is left to the next reader.
void JsonReader::skip_literal(std::string_view literal) {
  if (text_.substr(pos_, literal.size()) != literal) fail("expected value");
  pos_ += literal.size();
}

// Containers recurse through object() and array(), so everything inside an unwanted value must
// still be valid JSON.
void JsonReader::skip() {
  skip_whitespace();
  if (pos_ >= text_.size()) fail("EOF while parsing a value");
  switch (text_[pos_]) {
    case '{':
      object("any value", [this](std::string_view) { skip(); });
      return;
    case '[':
      array("any value", [this] { skip(); });
      return;
    case '"':
      ++pos_;
      scan_string(nullptr);
      return;
    case 't':
      skip_literal("true");
      return;
    case 'f':
      skip_literal("false");
      return;
    case 'n':
      skip_literal("null");
      return;
    default:
      skip_number();
      return;
  }
}

// To be called after the top value: only whitespace may follow it, so two values in a row are
// refused.
void JsonReader::finish() {
  skip_whitespace();
  if (pos_ != text_.size()) fail("trailing characters");
}

void JsonReader::mark_seen(bool& seen, std::string_view key) const {
  if (seen) fail("duplicate field `" + std::string(key) + "`");
  seen = true;
}

// Makes sense only once the object has been read to its end, when a flag still false means the key
// never came.
void JsonReader::require(bool seen, std::string_view key) const {
  if (!seen) fail("missing field `" + std::string(key) + "`");
}

}  // namespace verdrift::client
