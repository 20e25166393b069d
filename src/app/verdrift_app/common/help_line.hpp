#pragma once

#include <string>
#include <variant>
#include <vector>

#include "tui/text.hpp"

namespace verdrift::app::common {

// One entry of a help popup: a heading, a key with what it does, or a blank line.
class HelpLine {
 public:
  struct Title {
    std::string text;
  };
  struct Entry {
    std::string key;
    std::string description;
  };
  struct Blank {};

  static HelpLine title(std::string text) { return HelpLine(Title{std::move(text)}); }
  static HelpLine entry(std::string key, std::string description) {
    return HelpLine(Entry{std::move(key), std::move(description)});
  }
  static HelpLine blank() { return HelpLine(Blank{}); }

  [[nodiscard]] const std::variant<Title, Entry, Blank>& value() const { return value_; }

  // Heading: LightCyan bold. Entry: two spaces, the key in LightYellow bold, two spaces, the
  // description. Blank: an empty line.
  [[nodiscard]] tui::Line into_line() const;

 private:
  explicit HelpLine(std::variant<Title, Entry, Blank> value) : value_(std::move(value)) {}
  std::variant<Title, Entry, Blank> value_;
};

// One line per entry, for a help popup's state.
std::vector<tui::Line> help_lines(const std::vector<HelpLine>& entries);

}  // namespace verdrift::app::common
