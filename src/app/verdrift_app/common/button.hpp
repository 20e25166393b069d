#pragma once

#include <string>
#include <utility>

#include "tui/buffer.hpp"
#include "tui/layout.hpp"

namespace verdrift::app::common {

// A framed caption: green frame while focused, white caption while pressing it would do
// something, dark grey otherwise. The caption is centred on one line and never wrapped.
class Button {
 public:
  Button(std::string label, bool focused, bool enabled)
      : label_(std::move(label)), focused_(focused), enabled_(enabled) {}

  void render(const tui::Rect& area, tui::Buffer& buffer) const;

 private:
  std::string label_;
  bool focused_;
  bool enabled_;
};

}  // namespace verdrift::app::common
