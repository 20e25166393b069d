/*
 * Draws the lines as a wrapped paragraph in a bordered block. The lines are copied into the
 * paragraph on each render, so the block itself stays unchanged and can be drawn again.
 */
#include "app/verdrift_app/common/info_block.hpp"

#include "app/verdrift_app/common/styles.hpp"
#include "tui/widgets/block.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::common {

void InfoBlock::render(const tui::Rect& area, tui::Buffer& buffer) const {
  tui::widgets::Paragraph(tui::Text(lines_))
      .block(tui::widgets::Block::bordered()
                 .border_style(tui::Style{}.set_fg(kFocusGreen))
                 .title(tui::Line("Info")))
      .wrap(true)
      .render(area, buffer);
}

}  // namespace verdrift::app::common
