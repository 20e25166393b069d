#pragma once

#include "tui/buffer.hpp"
#include "tui/layout.hpp"

namespace verdrift::tui::widgets {

// Erases an area back to blank, unstyled cells, so that a popup drawn next does not show
// what lay beneath it (a block only patches styles and draws borders).
class Clear {
 public:
  void render(const Rect& area, Buffer& buffer) const;
};

}  // namespace verdrift::tui::widgets
