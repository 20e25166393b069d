#pragma once

#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/widgets/block.hpp"

namespace verdrift::app::common {

// Erases what the screens drew in `box` and frames it with `block`; returns the area
// left for the popup's content. Every popup is placed this way.
tui::Rect render_popup_frame(const tui::Rect& box, const tui::widgets::Block& block,
                             tui::Buffer& buffer);

}  // namespace verdrift::app::common
