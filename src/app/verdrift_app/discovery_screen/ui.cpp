/*
 * Draws an empty bordered box titled Discovery over the given area, using nothing from the
 * screen's state.
 */
#include "app/verdrift_app/discovery_screen/ui.hpp"

#include "tui/widgets/block.hpp"

namespace verdrift::app::discovery_screen::ui {

void draw(tui::Buffer& frame, const DiscoveryScreen& /*screen*/, const tui::Rect& area) {
  tui::widgets::Block::bordered().title(tui::Line(" Discovery ")).render(area, frame);
}

}  // namespace verdrift::app::discovery_screen::ui
