#include "app/verdrift_app/common/scrolling_popup.hpp"

#include <string>

#include "tui/layout.hpp"
#include "tui/widgets/block.hpp"
#include "tui/widgets/clear.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::common {

void scrolling_popup(tui::Buffer& frame, std::string_view title,
                     const states::ScrollingPopupState& state, const tui::Line& footer,
                     std::uint16_t height_percent, std::uint16_t width_percent) {
  const tui::Rect popup = tui::centered_rect(width_percent, height_percent, frame.area());
  tui::widgets::Clear().render(popup, frame);
  const auto block = tui::widgets::Block::bordered()
                         .border_style(tui::Style{}.set_fg(tui::NamedColor::LightCyan))
                         .title(tui::Line(" " + std::string(title) + " "))
                         .title_bottom(footer);
  tui::widgets::Paragraph(tui::Text(state.lines()))
      .block(block)
      .wrap(true)
      .scroll(state.scroll_offset())
      .render(popup, frame);
}

}  // namespace verdrift::app::common
