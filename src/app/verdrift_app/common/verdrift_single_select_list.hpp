#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/text.hpp"
#include "tui/widgets/block.hpp"

namespace verdrift::app::common {

// A framed list with one highlighted row ("> " in its gutter, highlight green in bold on a
// grey that is lighter while the list has the focus). The window scrolls just far enough to
// show the highlighted row; a highlight past the end highlights the last row.
class VerdriftSingleSelectList {
 public:
  // Builds the row at an index; only the rows in view are built, so long lists cost what
  // a screenful costs.
  using RowAt = std::function<tui::Line(std::size_t)>;

  VerdriftSingleSelectList(tui::widgets::Block block, std::vector<tui::Line> items,
                           std::size_t selected_index, bool focused);
  VerdriftSingleSelectList(tui::widgets::Block block, std::size_t row_count, RowAt row_at,
                           std::size_t selected_index, bool focused)
      : block_(std::move(block)),
        row_count_(row_count),
        row_at_(std::move(row_at)),
        selected_index_(selected_index),
        focused_(focused) {}

  void render(const tui::Rect& area, tui::Buffer& buffer) const;

  // Style of the highlighted row.
  static tui::Style highlight_style(bool focused);

 private:
  tui::widgets::Block block_;
  std::size_t row_count_;
  RowAt row_at_;
  std::size_t selected_index_;
  bool focused_;
};

}  // namespace verdrift::app::common
