/*
 * Draws a popup of wrapped, scrollable lines and works out how far they can scroll. Both paths
 * derive the box from the same percentages and wrap the text the same way, so the limit matches
 * the picture only when the caller passes equal percentages and lines to each. Drawing uses the
 * offset as given and does not clamp it.
 */
#include "app/verdrift_app/common/scrolling_popup.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/verdrift_app/common/popup_frame.hpp"
#include "app/verdrift_app/common/styles.hpp"
#include "tui/layout.hpp"
#include "tui/widgets/block.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::common {

void scrolling_popup(tui::Buffer& frame, std::string_view title,
                     const states::ScrollingPopupState& state, std::span<const KeyHint> footer,
                     std::uint16_t height_percent, std::uint16_t width_percent) {
  // Forwards to the overload below, which does all the drawing.
  scrolling_popup(frame, title, state.lines(), state.scroll_offset(), footer, height_percent,
                  width_percent);
}

void scrolling_popup(tui::Buffer& frame, std::string_view title, std::span<const tui::Line> lines,
                     std::uint16_t scroll_offset, std::span<const KeyHint> footer,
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
  tui::widgets::Paragraph(tui::Text(std::vector<tui::Line>(lines.begin(), lines.end())))
      .wrap(true)
      .scroll(scroll_offset)
      .render(render_popup_frame(popup, block, frame), frame);
}

std::uint16_t scrolling_popup_max_offset(const tui::Rect& frame, std::span<const tui::Line> lines,
                                         std::uint16_t height_percent,
                                         std::uint16_t width_percent) {
  const tui::Rect popup = tui::centered_rect(width_percent, height_percent, frame);
  const tui::Rect inner = tui::widgets::Block::bordered().inner(popup);
  // Counts rows after wrapping at the inner width, because one long line can fill several rows.
  const std::size_t rows =
      tui::widgets::Paragraph(tui::Text(std::vector<tui::Line>(lines.begin(), lines.end())))
          .wrap(true)
          .line_count(inner.width);
  // With 30 rows in an inner height of 12 the limit is 18, which puts the last row at the bottom.
  // The comparison keeps the unsigned subtraction from wrapping when everything fits.
  return static_cast<std::uint16_t>(
      std::min<std::size_t>(rows > inner.height ? rows - inner.height : 0, 0xFFFF));
}

}  // namespace verdrift::app::common
