/*
 * Builds the box that confirms a copy and draws the notice for a missing configuration. Neither
 * handles keys or decides when it is shown: the caller places the returned box, and passes the
 * area and buffer for the notice.
 */
#include "app/verdrift_app/main_screen/notices.hpp"

#include "app/verdrift_app/common/popup_frame.hpp"
#include "tui/widgets/block.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::main_screen::ui {

namespace {
constexpr tui::Size kFirstTimePopupSize{56, 16};
}  // namespace

common::PopupBox build_copied_popup() {
  return common::PopupBox(
      tui::Line("Copied to clipboard!"), {tui::Line(" Press any key to continue ")},
      tui::Style{}.set_fg(tui::NamedColor::Cyan).set_bg(tui::NamedColor::Black));
}

void FirstTimePopup::render(const tui::Rect& area, tui::Buffer& buffer) const {
  const tui::Style bold = tui::Style{}.add(tui::Modifier::Bold);
  // The fixed size is centred in the caller's area, and the frame is drawn first because it
  // returns the inner rectangle that the text must stay within.
  const tui::Rect inner =
      common::render_popup_frame(tui::centered_rect_of_size(kFirstTimePopupSize, area),
                                 tui::widgets::Block::bordered()
                                     .border_style(tui::Style{}.set_fg(tui::NamedColor::LightCyan))
                                     .title(tui::Line(" First-time setup ")),
                                 buffer);
  // The guidance sentence exceeds the 56 columns, so without wrapping its end would be cut.
  tui::widgets::Paragraph(
      tui::Text(std::vector<tui::Line>{
          tui::Line::styled("Initial configuration required", bold),
          tui::Line(),
          tui::Line("No services or configuration were found."),
          tui::Line(),
          tui::Line{tui::Span("Verdrift", bold),
                    tui::Span(" will guide you through the service discovery process to "
                              "configure the application.")},
          tui::Line(),
          tui::Line("Press any key to continue."),
      }))
      .wrap(true)
      .render(inner, buffer);
}

}  // namespace verdrift::app::main_screen::ui
