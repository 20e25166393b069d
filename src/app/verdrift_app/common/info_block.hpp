#pragma once

#include <utility>
#include <vector>

#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/text.hpp"

namespace verdrift::app::common {

// Explanatory text in a green frame titled "Info", wrapped at word boundaries.
class InfoBlock {
 public:
  explicit InfoBlock(std::vector<tui::Line> lines) : lines_(std::move(lines)) {}

  void render(const tui::Rect& area, tui::Buffer& buffer) const;

 private:
  std::vector<tui::Line> lines_;
};

}  // namespace verdrift::app::common
