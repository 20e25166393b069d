/*
 * Draws a one-line input as a frame, then the editor's text inside it, then the placeholder if the
 * value is empty. The placeholder comes last because it writes over cells the editor has just
 * drawn.
 */
#include "app/verdrift_app/common/text_area_field.hpp"

#include "app/verdrift_app/common/styles.hpp"
#include "tui/widgets/block.hpp"

namespace verdrift::app::common {

void TextAreaField::render(const tui::Rect& area, tui::Buffer& buffer) const {
  const auto block = tui::widgets::Block::bordered()
                         .border_style(focus_border_style(focused_))
                         .title(tui::Line(title_));
  block.render(area, buffer);
  const tui::Rect inner = block.inner(area);
  state_->editor().render(inner, buffer, states::TextAreaState::cursor_line_style(),
                          state_->cursor_style());
  // At width 0 the cast below would turn -1 into a huge limit; at width 10 the placeholder gets 9
  // columns.
  if (state_->get_value().empty() && !placeholder_.empty() && inner.width > 1) {
    // After the cursor's cell, so that the cursor still shows where typing starts.
    buffer.set_line(static_cast<std::uint16_t>(inner.x + 1), inner.y,
                    tui::Line::styled(placeholder_, tui::Style{}.add(tui::Modifier::Dim)),
                    static_cast<std::size_t>(inner.width - 1));
  }
}

}  // namespace verdrift::app::common
