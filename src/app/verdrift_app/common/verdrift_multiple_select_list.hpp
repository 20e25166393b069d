#pragma once

#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/verdrift_app/common/verdrift_single_select_list.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/text.hpp"
#include "tui/widgets/block.hpp"

namespace verdrift::app::common {

// A row of a multiple-select list: a display text found by argument-dependent lookup,
// `display_text(item)`, and a `selected` flag.
template <typename T>
concept MultipleSelectItem = requires(const T& item) {
  { display_text(item) } -> std::convertible_to<std::string>;
  { item.selected } -> std::convertible_to<bool>;
};

// "[x] name" or "[ ] name".
template <MultipleSelectItem T>
tui::Line multiple_select_row(const T& item) {
  std::string row = item.selected ? "[x] " : "[ ] ";
  row += std::string(display_text(item));
  return tui::Line(std::move(row));
}

// A list whose rows carry a check mark, drawn as a single-select list with the cursor's row
// highlighted. The items stay with the owning screen.
template <MultipleSelectItem T>
class VerdriftMultipleSelectList {
 public:
  VerdriftMultipleSelectList(tui::widgets::Block block, std::span<const T> items,
                             std::size_t cursor, bool focused)
      : block_(std::move(block)), items_(items), cursor_(cursor), focused_(focused) {}

  void render(const tui::Rect& area, tui::Buffer& buffer) const {
    std::vector<tui::Line> rows;
    rows.reserve(items_.size());
    for (const T& item : items_) rows.push_back(multiple_select_row(item));
    VerdriftSingleSelectList(block_, std::move(rows), cursor_, focused_).render(area, buffer);
  }

 private:
  tui::widgets::Block block_;
  std::span<const T> items_;
  std::size_t cursor_;
  bool focused_;
};

}  // namespace verdrift::app::common
