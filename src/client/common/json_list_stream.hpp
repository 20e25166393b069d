#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace verdrift::client {

// Reads the list under one top-level key of a JSON object as the object's text arrives,
// piece by piece, so that the text is never held whole: each element's text goes to
// `on_element` as soon as it is complete, and only the text before the list is kept. What
// follows the list is dropped as it comes; an element past `cap` ends the reading. Only the
// structure is followed (brackets, strings and their escapes); checking the values is left to
// the decoders.
class JsonListStream {
 public:
  enum class State { Reading, ListEnded, CapPassed };
  using OnElement = std::function<void(std::string_view element)>;

  JsonListStream(std::string_view key, std::size_t cap, OnElement on_element);

  // Takes the next piece of the text; false once the list has passed its cap, when nothing
  // more is needed. After the list's end the rest is still taken (and dropped), so that the
  // answer ends as sent and its connection can serve the next request.
  bool feed(std::string_view piece);

  [[nodiscard]] State state() const { return state_; }

  // The object as read, with the list left empty and closed after it, so that it decodes as
  // the whole object would less the list's elements and the keys after it. Before the list
  // is found (a body of another shape): the text as read.
  [[nodiscard]] std::string skeleton() const;

 private:
  void take(char c);
  void take_in_string(char c);
  void keep(char c);
  void end_element();

  std::string key_;
  std::size_t cap_;
  OnElement on_element_;
  State state_ = State::Reading;
  std::string skeleton_;
  std::string element_;
  std::size_t depth_ = 0;
  bool top_is_object_ = false;
  bool in_string_ = false;
  bool escaped_ = false;
  // Whether the string being read (a top-level key, maybe) still matches the key.
  bool string_matches_ = false;
  std::size_t string_length_ = 0;
  // Whether the last top-level string was the key: a list opened now is the one.
  bool after_key_ = false;
  bool in_list_ = false;
  bool in_element_ = false;
  std::size_t elements_ = 0;
};

}  // namespace verdrift::client
