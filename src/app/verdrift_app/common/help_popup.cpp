#include "app/verdrift_app/common/help_popup.hpp"

#include "app/verdrift_app/common/scrolling_popup.hpp"
#include "app/verdrift_app/common/styles.hpp"

namespace verdrift::app::common {

namespace {
constexpr std::uint16_t kWidthPercent = 62;
}  // namespace

tui::Line help_popup_footer() {
  return tui::Line{tui::Span(" "),
                   tui::Span("\u2191/\u2193", accent_style()),
                   tui::Span(" scroll \u2500 "),
                   tui::Span("PgUp/PgDn", accent_style()),
                   tui::Span(" jump \u2500 "),
                   tui::Span("H/Esc", accent_style()),
                   tui::Span(" close ")};
}

void draw_help_popup(tui::Buffer& frame, const states::ScrollingPopupState& state) {
  scrolling_popup(frame, "Help", state, help_popup_footer(), states::kHelpPopupHeightPercent,
                  kWidthPercent);
}

}  // namespace verdrift::app::common
