#include "app/verdrift_app/common/verdrift_single_select_list.hpp"

#include "app/verdrift_app/common/styles.hpp"
#include "tui/widgets/list.hpp"

namespace verdrift::app::common {

tui::Style VerdriftSingleSelectList::highlight_style(bool focused) {
  return tui::Style{}
      .set_fg(kHighlightGreen)
      .set_bg(focused ? kFocusedGrey : kUnfocusedGrey)
      .add(tui::Modifier::Bold);
}

void VerdriftSingleSelectList::render(const tui::Rect& area, tui::Buffer& buffer) const {
  block_.render(area, buffer);
  if (items_.empty()) return;
  std::vector<tui::widgets::ListItem> rows(items_.begin(), items_.end());
  const tui::widgets::List list = tui::widgets::List(std::move(rows))
                                      .highlight_symbol("> ")
                                      .highlight_spacing(tui::widgets::HighlightSpacing::Always)
                                      .highlight_style(highlight_style(focused_));
  // A fresh state each frame: the window starts at the top and follows the highlight.
  tui::widgets::ListState state;
  state.select(selected_index_);
  list.render(block_.inner(area), buffer, state);
}

}  // namespace verdrift::app::common
