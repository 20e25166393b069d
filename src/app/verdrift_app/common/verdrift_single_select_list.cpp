/*
 * Draws a framed list by building only the rows in view: list_window picks a range around the
 * selection, row_at_ makes those rows, and the List widget draws them. Both constructors end in
 * the same row_at_ callback, so render has a single path.
 */
#include "app/verdrift_app/common/verdrift_single_select_list.hpp"

#include <algorithm>
#include <memory>

#include "app/verdrift_app/common/list_window.hpp"
#include "app/verdrift_app/common/styles.hpp"
#include "tui/widgets/list.hpp"

namespace verdrift::app::common {

tui::Style VerdriftSingleSelectList::highlight_style(bool focused) {
  // The focused row is green on grey shown through reverse video, so that it stays marked
  // where colours are dropped; the other list's row keeps its bold and its "> ".
  if (focused) {
    return tui::Style{}
        .set_fg(kFocusedGrey)
        .set_bg(kHighlightGreen)
        .add(tui::Modifier::Bold | tui::Modifier::Reversed);
  }
  return tui::Style{}.set_fg(kHighlightGreen).set_bg(kUnfocusedGrey).add(tui::Modifier::Bold);
}

// Shared ownership lets copies of the callback use one vector of lines. The count is read before
// the move because row_count_ is declared ahead of row_at_.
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
  // The height is clipped to the buffer, so rows that would fall outside it do not count as
  // visible.
  const ListWindow window = list_window(selected_index_, row_count_,
                                        block_.inner(area).intersection(buffer.area()).height);
  if (window.last == 0) return;
  std::vector<tui::widgets::ListItem> rows;
  rows.reserve(window.last - window.first);
  for (std::size_t i = window.first; i < window.last; ++i) rows.emplace_back(row_at_(i));
  const tui::widgets::List list = tui::widgets::List(std::move(rows))
                                      .highlight_symbol("> ")
                                      .highlight_spacing(tui::widgets::HighlightSpacing::Always)
                                      .highlight_style(highlight_style(focused_));
  tui::widgets::ListState state;
  // The widget holds only the window's rows, so it gets window.selected and not selected_index_,
  // which counts in the whole list.
  state.select(window.selected);
  list.render(block_.inner(area), buffer, state);
}

}  // namespace verdrift::app::common
