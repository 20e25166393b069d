#include "app/verdrift_app/common/scrolling_popup.hpp"

#include <string>
#include <utility>

#include "app/verdrift_app/common/popup_frame.hpp"
#include "app/verdrift_app/common/styles.hpp"
#include "tui/layout.hpp"
#include "tui/widgets/block.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::common {

void scrolling_popup(tui::Buffer& frame, std::string_view title,
                     const states::ScrollingPopupState& state, std::span<const KeyHint> footer,
                     std::uint16_t height_percent, std::uint16_t width_percent) {
  const tui::Rect popup = tui::centered_rect(width_percent, height_percent, frame.area());
  // Appended rather than `" " + std::string(title)`, which GCC 12 wrongly reports as an
  // overlapping copy (-Wrestrict) in optimised builds.
  std::string framed_title = " ";
  framed_title.append(title).append(" ");
  const auto block =
      tui::widgets::Block::bordered()
          .border_style(tui::Style{}.set_fg(tui::NamedColor::LightCyan))
          .title(tui::Line(std::move(framed_title)))
          .title_bottom(key_hint_line(footer, title_width(popup),
                                      {.key = accent_style(), .description = {}, .padded = true}));
  tui::widgets::Paragraph(tui::Text(state.lines()))
      .wrap(true)
      .scroll(state.scroll_offset())
      .render(render_popup_frame(popup, block, frame), frame);
}

}  // namespace verdrift::app::common
