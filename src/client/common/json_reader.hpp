#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace verdrift::client {

// Thrown by JsonReader; never leaves decode_json.
class JsonDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A strict pull reader over one JSON document. Decoders read the keys they need and skip the
// rest; skipped values are still checked to be valid JSON (grammar, escapes, UTF-8), so a
// body is accepted only if the whole of it is a JSON document. Nesting is limited so hostile
// bodies cannot exhaust the stack.
class JsonReader {
 public:
  static constexpr int kMaxDepth = 128;

  explicit JsonReader(std::string_view text) : text_(text) {}

  // Reads an object; `on_key(key)` is called for each key and must consume its value. The key
  // view is valid only until the value is read. `expected` names the record in errors.
  template <typename OnKey>
  void object(std::string_view expected, OnKey&& on_key) {
    begin_container('{', expected);
    if (consume_if('}')) {
      end_container();
      return;
    }
    for (;;) {
      std::string_view key = read_key();
      on_key(key);
      skip_whitespace();
      if (consume_if(',')) continue;
      expect_char('}', "expected `,` or `}`");
      break;
    }
    end_container();
  }

  // Reads an array; `on_element()` is called for each element and must consume it.
  template <typename OnElement>
  void array(std::string_view expected, OnElement&& on_element) {
    begin_container('[', expected);
    if (consume_if(']')) {
      end_container();
      return;
    }
    for (;;) {
      on_element();
      skip_whitespace();
      if (consume_if(',')) continue;
      expect_char(']', "expected `,` or `]`");
      break;
    }
    end_container();
  }

  std::string string();
  std::uint64_t u64();
  // Consumes a `null` if one comes next.
  bool take_null();
  // Consumes any value.
  void skip();
  // Only white space may follow the document.
  void finish();

  // Record decoding helpers: a known key seen twice, and a required key never seen.
  void mark_seen(bool& seen, std::string_view key) const;
  void require(bool seen, std::string_view key) const;

  [[noreturn]] void fail(std::string_view message) const;

 private:
  void skip_whitespace();
  bool consume_if(char c);
  void expect_char(char c, std::string_view message);
  void begin_container(char open, std::string_view expected);
  void end_container() { --depth_; }
  std::string_view read_key();
  // Reads a string body after its opening quote; appends decoded text to `out` if not null.
  // Returns true when the string had escapes.
  bool scan_string(std::string* out);
  void skip_utf8_sequence();
  void read_escape(std::string* out);
  std::uint32_t read_hex4();
  void skip_number();
  void skip_literal(std::string_view literal);
  [[noreturn]] void invalid_type(std::string_view expected) const;

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::string key_buffer_;
};

// Reads an array, each element with `read_one`.
template <typename T, typename ReadOne>
std::vector<T> read_list(JsonReader& r, ReadOne read_one) {
  std::vector<T> out;
  r.array("a sequence", [&] { out.push_back(read_one(r)); });
  return out;
}

// Reads an object of which only one key matters; it must be there, once.
template <typename ReadValue>
void read_single_key_object(JsonReader& r, std::string_view record, std::string_view wanted,
                            ReadValue read_value) {
  bool seen = false;
  r.object(record, [&](std::string_view key) {
    if (key == wanted) {
      r.mark_seen(seen, key);
      read_value();
    } else {
      r.skip();
    }
  });
  r.require(seen, wanted);
}

// Runs `read` over the document and checks that nothing follows it. The error is the
// decoding error text, with line and column.
template <typename T, typename Read>
tl::expected<T, std::string> decode_json(std::string_view body, Read&& read) {
  try {
    JsonReader reader(body);
    T value = read(reader);
    reader.finish();
    return value;
  } catch (const JsonDecodeError& error) {
    return tl::unexpected(std::string("error decoding response body: ") + error.what());
  }
}

}  // namespace verdrift::client
