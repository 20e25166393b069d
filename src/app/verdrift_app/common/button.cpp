/*
 * Draws the button as a one-line paragraph inside a bordered block. Focus affects only the border
 * and the enabled flag only the caption colour, so a disabled button can still show as focused.
 */
#include "app/verdrift_app/common/button.hpp"

#include "app/verdrift_app/common/styles.hpp"
#include "tui/widgets/block.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::common {

void Button::render(const tui::Rect& area, tui::Buffer& buffer) const {
  const tui::Style caption =
      tui::Style{}.set_fg(enabled_ ? tui::NamedColor::White : tui::NamedColor::DarkGray);
  tui::widgets::Paragraph(tui::Text(tui::Line::styled(label_, caption)))
      .block(tui::widgets::Block::bordered().border_style(focus_border_style(focused_)))
      .alignment(tui::Alignment::Center)
      .render(area, buffer);
}

}  // namespace verdrift::app::common
