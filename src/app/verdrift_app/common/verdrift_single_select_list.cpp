#include "app/verdrift_app/common/verdrift_single_select_list.hpp"

#include <algorithm>
#include <memory>

#include "app/verdrift_app/common/styles.hpp"
#include "tui/widgets/list.hpp"

namespace verdrift::app::common {

tui::Style VerdriftSingleSelectList::highlight_style(bool focused) {
  return tui::Style{}
      .set_fg(kHighlightGreen)
      .set_bg(focused ? kFocusedGrey : kUnfocusedGrey)
      .add(tui::Modifier::Bold);
}

VerdriftSingleSelectList::VerdriftSingleSelectList(tui::widgets::Block block,
                                                   std::vector<tui::Line> items,
                                                   std::size_t selected_index, bool focused)
    : block_(std::move(block)),
      row_count_(items.size()),
      row_at_([rows = std::make_shared<const std::vector<tui::Line>>(std::move(items))](
                  std::size_t i) { return (*rows)[i]; }),
      selected_index_(selected_index),
      focused_(focused) {}

void VerdriftSingleSelectList::render(const tui::Rect& area, tui::Buffer& buffer) const {
  block_.render(area, buffer);
  if (row_count_ == 0) return;
  // The window starts at the top and scrolls just far enough to show the highlight (every
  // row is one line high); a highlight past the end highlights the last row.
  const std::size_t height = block_.inner(area).intersection(buffer.area()).height;
  if (height == 0) return;
  const std::size_t selected = std::min(selected_index_, row_count_ - 1);
  const std::size_t first = selected >= height ? selected + 1 - height : 0;
  const std::size_t last = std::min(row_count_, first + height);
  std::vector<tui::widgets::ListItem> rows;
  rows.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) rows.emplace_back(row_at_(i));
  const tui::widgets::List list = tui::widgets::List(std::move(rows))
                                      .highlight_symbol("> ")
                                      .highlight_spacing(tui::widgets::HighlightSpacing::Always)
                                      .highlight_style(highlight_style(focused_));
  tui::widgets::ListState state;
  state.select(selected - first);
  list.render(block_.inner(area), buffer, state);
}

}  // namespace verdrift::app::common
