#include "client/common/json_list_stream.hpp"

#include <utility>

namespace verdrift::client {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

JsonListStream::JsonListStream(std::string_view key, std::size_t cap, OnElement on_element)
    : key_(key), cap_(cap), on_element_(std::move(on_element)) {}

bool JsonListStream::feed(std::string_view piece) {
  for (const char c : piece) {
    if (state_ != State::Reading) break;
    take(c);
  }
  return state_ != State::CapPassed;
}

std::string JsonListStream::skeleton() const {
  switch (state_) {
    case State::ListEnded:
      return skeleton_ + "}";
    case State::CapPassed:
      return skeleton_ + "]}";
    case State::Reading:
      break;
  }
  return skeleton_;
}

void JsonListStream::keep(char c) {
  if (in_element_) {
    element_ += c;
  } else if (!in_list_) {
    skeleton_ += c;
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
    if (in_element_ && separator) end_element();
    if (!in_element_ && !separator) {
      if (elements_ == cap_) {
        state_ = State::CapPassed;
        return;
      }
      in_element_ = true;
    }
  }
  keep(c);
  switch (c) {
    case '"':
      in_string_ = true;
      string_matches_ = depth_ == 1;
      string_length_ = 0;
      break;
    case '{':
    case '[':
      if (depth_ == 0) top_is_object_ = c == '{';
      if (depth_ == 1 && c == '[' && after_key_ && top_is_object_) in_list_ = true;
      ++depth_;
      break;
    case '}':
    case ']':
      if (depth_ > 0) --depth_;
      if (in_list_ && depth_ == 2 && in_element_) {
        end_element();
      } else if (in_list_ && depth_ == 1) {
        in_list_ = false;
        skeleton_ += c;
        state_ = State::ListEnded;
      }
      break;
    default:
      break;
  }
  if (depth_ == 1 && c != '"' && c != ':' && !is_space(c)) after_key_ = false;
}

void JsonListStream::take_in_string(char c) {
  if (escaped_) {
    escaped_ = false;
  } else if (c == '\\') {
    escaped_ = true;
  } else if (c == '"') {
    in_string_ = false;
    if (depth_ == 1) after_key_ = string_matches_ && string_length_ == key_.size();
    return;
  }
  if (string_matches_) {
    string_matches_ = string_length_ < key_.size() && key_[string_length_] == c;
    ++string_length_;
  }
}

}  // namespace verdrift::client
