#pragma once

#include <span>

#include "app/verdrift_app/common/key_hints.hpp"
#include "app/verdrift_app/states/scrolling_popup_state.hpp"
#include "tui/buffer.hpp"
#include "tui/text.hpp"

namespace verdrift::app::common {

// " ↑/↓ scroll ─ PgUp/PgDn jump ─ H/Esc close ".
std::span<const KeyHint> help_popup_footer();

// A help popup over the whole frame: 62 % wide, 64 % high, centred, titled "Help".
void draw_help_popup(tui::Buffer& frame, const states::ScrollingPopupState& state);

}  // namespace verdrift::app::common
