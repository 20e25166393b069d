#pragma once

#include <string>
#include <utility>

#include "app/verdrift_app/states/text_area_state.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"

namespace verdrift::app::common {

// A text input in a titled frame (green while focused). The line scrolls sideways so that
// the cursor mark stays inside the frame.
class TextAreaField {
 public:
  TextAreaField(std::string title, const states::TextAreaState& state, bool focused)
      : title_(std::move(title)), state_(&state), focused_(focused) {}

  // Shown dimmed while the field is empty: what an empty field stands for.
  TextAreaField& placeholder(std::string text) {
    placeholder_ = std::move(text);
    return *this;
  }

  void render(const tui::Rect& area, tui::Buffer& buffer) const;

 private:
  std::string title_;
  std::string placeholder_;
  const states::TextAreaState* state_;
  bool focused_;
};

}  // namespace verdrift::app::common
