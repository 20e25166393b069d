#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace verdrift::client {

// Reads the list under one top-level key of a JSON object as the object's text arrives,
// piece by piece, so that the text is never held whole: each element's text goes to
// `on_element` as soon as it is complete, and only the text before the list is kept. What
// follows the list is dropped as it comes, though its top-level keys are still watched; an
// element past `cap` ends the reading. Keys are compared as the decoders read them, escapes
// undone. Only the structure is followed (brackets, strings and their escapes); checking the
// values is left to the decoders.
class JsonListStream {
 public:
  // Failed: the text cannot be vouched for as read this way (see failure()).
  enum class State { Reading, ListEnded, CapPassed, Failed };
  using OnElement = std::function<void(std::string_view element)>;

  // No element's text, and not the text before the list, may be longer than `max_kept_bytes`.
  JsonListStream(std::string_view key, std::size_t cap, std::size_t max_kept_bytes,
                 OnElement on_element);

  // Takes the next piece of the text; false once the list has passed its cap or the reading
  // failed, when nothing more is needed. After the list's end the rest is still taken (and
  // dropped), so that the answer ends as sent and its connection can serve the next request.
  bool feed(std::string_view piece);

  [[nodiscard]] State state() const { return state_; }

  // Why the reading failed: a text over its bound, or the key named a second time (a decoder
  // could take either list).
  [[nodiscard]] const std::string& failure() const { return failure_; }

  // The object as read, with the list left empty and closed after it, so that it decodes as
  // the whole object would less the list's elements and the keys after it. Before the list
  // is found (a body of another shape): the text as read.
  [[nodiscard]] std::string skeleton() const;

 private:
  void take(char c);
  void take_in_string(char c);
  void keep(char c);
  void end_element();
  void end_top_level_string();
  void fail(std::string reason);

  std::string key_;
  std::size_t cap_;
  std::size_t max_kept_bytes_;
  OnElement on_element_;
  State state_ = State::Reading;
  std::string failure_;
  std::string skeleton_;
  std::string element_;
  std::size_t depth_ = 0;
  bool top_is_object_ = false;
  bool in_string_ = false;
  bool escaped_ = false;
  // At the top level of the object, whether the next string is a key (not a value).
  bool key_expected_ = false;
  // Whether the string being read is a top-level key, and its text as written, escapes and
  // all, while short enough to be the key.
  bool in_top_level_key_ = false;
  bool key_text_too_long_ = false;
  std::string key_text_;
  // Whether the last top-level key was the key: a list opened now is the one.
  bool after_key_ = false;
  bool in_list_ = false;
  bool in_element_ = false;
  std::size_t elements_ = 0;
};

}  // namespace verdrift::client
