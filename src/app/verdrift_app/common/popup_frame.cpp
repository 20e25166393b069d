/*
 * Clears the box before drawing the block, since the opposite order would erase the frame just
 * drawn.
 */
#include "app/verdrift_app/common/popup_frame.hpp"

#include "tui/widgets/clear.hpp"

namespace verdrift::app::common {

tui::Rect render_popup_frame(const tui::Rect& box, const tui::widgets::Block& block,
                             tui::Buffer& buffer) {
  tui::widgets::Clear().render(box, buffer);
  block.render(box, buffer);
  return block.inner(box);
}

}  // namespace verdrift::app::common
