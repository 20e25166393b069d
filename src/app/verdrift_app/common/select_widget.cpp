/*
 * Draws a selector either as a closed one-line box or as an open list starting at the same top
 * left corner. The open list ignores the height of the area it is given and may cover what lies
 * below, so it has to be rendered after those widgets to stay on top.
 */
#include "app/verdrift_app/common/select_widget.hpp"

#include <algorithm>

#include "app/verdrift_app/common/styles.hpp"
#include "app/verdrift_app/common/verdrift_single_select_list.hpp"
#include "tui/widgets/block.hpp"
#include "tui/widgets/clear.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::common {

namespace {
constexpr std::string_view kDropMark = "\u25BE";
}  // namespace

void SelectWidget::render(const tui::Rect& area, tui::Buffer& buffer) const {
  if (open_) {
    render_open_(area, buffer);
  } else {
    render_closed_(area, buffer);
  }
}

void SelectWidget::render_closed_(const tui::Rect& area, tui::Buffer& buffer) const {
  std::string shown;
  // With no options or an index past the end, only the mark is shown.
  if (selected_ < options_.size()) shown.append(options_[selected_]).append(" ");
  shown.append(kDropMark);
  tui::widgets::Paragraph(tui::Text(tui::Line(std::move(shown))))
      .block(tui::widgets::Block::bordered()
                 .border_style(focus_border_style(focused_))
                 .title(tui::Line(title_)))
      .alignment(tui::Alignment::Left)
      .render(area, buffer);
}

void SelectWidget::render_open_(const tui::Rect& area, tui::Buffer& buffer) const {
  // One row per option plus two for the borders, limited to what the 16-bit height can hold.
  const std::size_t wanted = std::min<std::size_t>(options_.size() + 2, 0xFFFF);
  const tui::Rect dropped =
      tui::Rect(area.x, area.y, area.width, static_cast<std::uint16_t>(wanted))
          .intersection(buffer.area());
  // The list covers whatever the screen drew below the closed selector.
  tui::widgets::Clear().render(dropped, buffer);
  std::vector<tui::Line> rows(options_.begin(), options_.end());
  // The empty case is handled apart because size() - 1 would wrap to a huge index.
  const std::size_t highlighted =
      options_.empty() ? 0 : std::min(highlighted_, options_.size() - 1);
  VerdriftSingleSelectList(tui::widgets::Block::bordered()
                               .border_style(focus_border_style(focused_))
                               .title(tui::Line("Select " + title_)),
                           std::move(rows), highlighted, focused_)
      .render(dropped, buffer);
}

}  // namespace verdrift::app::common
