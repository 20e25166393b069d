/*
 * Follows the brackets and strings of a JSON object one character at a time. feed() hands each
 * character to take(), which tracks the depth and sends the character through keep() to the
 * element being built, to the skeleton, or nowhere. A top-level string in key position is
 * collected and compared with the wanted key; a list that opens right after it is the one to read.
 * At depth 2 in that list, each completed element goes to the callback and its text is cleared.
 */
#include "client/common/json_list_stream.hpp"

#include <optional>
#include <utility>

#include "client/common/json_reader.hpp"

namespace verdrift::client {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The longest escape, \uXXXX, writes one byte in six characters.
constexpr std::size_t kMaxEscapedBytesPerByte = 6;

// A key's text as written, between its quotes, read as the decoders read it; nothing when it
// is no valid JSON string.
std::optional<std::string> unescaped(const std::string& written) {
  if (written.find('\\') == std::string::npos) return written;
  try {
    const std::string quoted = '"' + written + '"';
    JsonReader reader(quoted);
    return reader.string();
  } catch (const JsonDecodeError&) {
    return std::nullopt;
  }
}

}  // namespace

JsonListStream::JsonListStream(std::string_view key, std::size_t cap, std::size_t max_kept_bytes,
                               OnElement on_element)
    : key_(key), cap_(cap), max_kept_bytes_(max_kept_bytes), on_element_(std::move(on_element)) {}

bool JsonListStream::feed(std::string_view piece) {
  for (const char c : piece) {
    if (state_ == State::CapPassed || state_ == State::Failed) break;
    take(c);
  }
  return state_ == State::Reading || state_ == State::ListEnded;
}

std::string JsonListStream::skeleton() const {
  switch (state_) {
    case State::ListEnded:
      return skeleton_ + "}";
    case State::CapPassed:
      // The kept text ends at the list's opening bracket, so {"n":1,"commits":[{},{}]} with a cap
      // of 1 gives {"n":1,"commits":[]}.
      return skeleton_ + "]}";
    case State::Reading:
    case State::Failed:
      break;
  }
  return skeleton_;
}

void JsonListStream::fail(std::string reason) {
  state_ = State::Failed;
  failure_ = std::move(reason);
}

void JsonListStream::keep(char c) {
  if (state_ != State::Reading) return;
  if (in_element_) {
    element_ += c;
    if (element_.size() > max_kept_bytes_) {
      fail("element " + std::to_string(elements_ + 1) + " of the list \"" + key_ +
           "\" is longer than " + std::to_string(max_kept_bytes_) + " bytes");
    }
  } else if (!in_list_) {
    skeleton_ += c;
    if (skeleton_.size() > max_kept_bytes_) {
      fail("the answer holds more than " + std::to_string(max_kept_bytes_) +
           " bytes before the list \"" + key_ + "\"");
    }
  }
}

void JsonListStream::end_element() {
  on_element_(element_);
  element_.clear();
  in_element_ = false;
  ++elements_;
}

void JsonListStream::take(char c) {
  if (in_string_) {
    keep(c);
    return take_in_string(c);
  }
  if (in_list_ && depth_ == 2) {
    // Between elements, or inside one that is neither an object nor a list.
    const bool separator = is_space(c) || c == ',' || c == ']';
    // A number, word or string has no closing bracket, so the separator after it ends it: in [1,2]
    // the comma completes 1 and the bracket completes 2.
    if (in_element_ && separator) end_element();
    if (!in_element_ && !separator) {
      // Checked when an element starts, so a list of exactly cap_ elements still reaches
      // ListEnded.
      if (elements_ == cap_) {
        state_ = State::CapPassed;
        return;
      }
      in_element_ = true;
    }
  }
  keep(c);
  // An over-long element must not go on to end_element(), nor a failure be overwritten by
  // ListEnded.
  if (state_ == State::Failed) return;
  switch (c) {
    case '"':
      in_string_ = true;
      // A string after a key is its value: no list follows.
      if (depth_ == 1) after_key_ = false;
      in_top_level_key_ = depth_ == 1 && key_expected_;
      key_expected_ = false;
      key_text_.clear();
      key_text_too_long_ = false;
      break;
    case '{':
    case '[':
      if (depth_ == 0) top_is_object_ = c == '{';
      if (depth_ == 1 && c == '[' && after_key_ && state_ == State::Reading) in_list_ = true;
      ++depth_;
      if (depth_ == 1) key_expected_ = top_is_object_;
      break;
    case '}':
    case ']':
      // An unmatched closing bracket must not wrap the unsigned depth.
      if (depth_ > 0) --depth_;
      if (in_list_ && depth_ == 2 && in_element_) {
        end_element();
      } else if (in_list_ && depth_ == 1) {
        in_list_ = false;
        skeleton_ += c;
        state_ = State::ListEnded;
      }
      break;
    case ',':
      if (depth_ == 1) key_expected_ = top_is_object_;
      break;
    default:
      break;
  }
  // Any other character here, such as the n of null, shows that the key's value is no list. An
  // opening bracket has already moved the depth to 2.
  if (depth_ == 1 && c != '"' && c != ':' && !is_space(c)) after_key_ = false;
}

void JsonListStream::take_in_string(char c) {
  if (escaped_) {
    escaped_ = false;
  } else if (c == '\\') {
    escaped_ = true;
  } else if (c == '"') {
    in_string_ = false;
    if (in_top_level_key_) end_top_level_string();
    return;
  }
  if (!in_top_level_key_ || key_text_too_long_) return;
  // A 7-byte key allows 42 characters as written; a 43rd shows that this string is another key.
  if (key_text_.size() == key_.size() * kMaxEscapedBytesPerByte) {
    key_text_too_long_ = true;
    key_text_.clear();
  } else {
    key_text_ += c;
  }
}

void JsonListStream::end_top_level_string() {
  in_top_level_key_ = false;
  const bool matches = !key_text_too_long_ && unescaped(key_text_) == key_;
  if (matches && state_ == State::ListEnded) {
    return fail("the answer names the list \"" + key_ + "\" twice");
  }
  after_key_ = matches;
}

}  // namespace verdrift::client
