#pragma once

#include <utility>
#include <vector>

#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/style.hpp"
#include "tui/text.hpp"

namespace verdrift::app::common {

// A framed box sized to its body (widest line + 2 by lines + 2, capped at the area) and
// centred in the area it is drawn into. It erases what lies beneath; its style covers the
// frame and the body.
class PopupBox {
 public:
  PopupBox(tui::Line title, std::vector<tui::Line> body, tui::Style style)
      : title_(std::move(title)), body_(std::move(body)), style_(style) {}

  // Where the box lands inside `area`.
  [[nodiscard]] tui::Rect box_area(const tui::Rect& area) const;
  void render(const tui::Rect& area, tui::Buffer& buffer) const;

  [[nodiscard]] const tui::Line& title() const { return title_; }
  [[nodiscard]] const std::vector<tui::Line>& body() const { return body_; }
  [[nodiscard]] const tui::Style& style() const { return style_; }

 private:
  tui::Line title_;
  std::vector<tui::Line> body_;
  tui::Style style_;
};

}  // namespace verdrift::app::common
