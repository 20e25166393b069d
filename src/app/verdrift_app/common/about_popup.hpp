#pragma once

#include <span>
#include <vector>

#include "app/action.hpp"
#include "app/verdrift_app/common/key_hints.hpp"
#include "app/verdrift_app/states/scrolling_popup_state.hpp"
#include "tui/buffer.hpp"
#include "tui/text.hpp"

namespace verdrift::app::common {

// The About popup's ten lines: name, version, what the program does, support contact and
// copyright notice.
std::vector<tui::Line> about_popup_lines();

// " ↑/↓ scroll ─ PgUp/PgDn jump ─ F1/Esc close ".
std::span<const KeyHint> about_popup_footer();

// The About popup over the whole frame: 56 % wide, 48 % high, centred.
// Keys while the About popup is open: scrolling, and F1 or Esc to close it.
void handle_about_popup_key(states::ScrollingPopupState& state, const Action& action);

void draw_about_popup(tui::Buffer& frame, const states::ScrollingPopupState& state);

}  // namespace verdrift::app::common
