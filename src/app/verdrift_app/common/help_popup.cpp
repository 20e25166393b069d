/*
 * Supplies the help popup's title, footer and size to the shared scrolling popup, which draws the
 * lines and offset held in the state.
 */
#include "app/verdrift_app/common/help_popup.hpp"

#include <array>

#include "app/verdrift_app/common/scrolling_popup.hpp"
#include "app/verdrift_app/common/styles.hpp"

namespace verdrift::app::common {

namespace {
constexpr std::uint16_t kWidthPercent = 62;
}  // namespace

std::span<const KeyHint> help_popup_footer() {
  // Static, because the returned span refers to this array and does not own it.
  static constexpr std::array<KeyHint, 3> kHints{{
      {"\u2191/\u2193", "scroll"},
      {"PgUp/PgDn", "jump"},
      {"H/Esc", "close"},
  }};
  return kHints;
}

void draw_help_popup(tui::Buffer& frame, const states::ScrollingPopupState& state) {
  scrolling_popup(frame, "Help", state, help_popup_footer(), states::kHelpPopupHeightPercent,
                  kWidthPercent);
}

}  // namespace verdrift::app::common
