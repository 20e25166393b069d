#include "app/verdrift_app/common/text_area_field.hpp"

#include "app/verdrift_app/common/styles.hpp"
#include "tui/widgets/block.hpp"

namespace verdrift::app::common {

void TextAreaField::render(const tui::Rect& area, tui::Buffer& buffer) const {
  const auto block = tui::widgets::Block::bordered()
                         .border_style(focus_border_style(focused_))
                         .title(tui::Line(title_));
  block.render(area, buffer);
  state_->editor().render(block.inner(area), buffer, states::TextAreaState::cursor_line_style(),
                          state_->cursor_style());
}

}  // namespace verdrift::app::common
