/*
 * Draws the main window's waiting popup and first-time notice and answers the keys that reach
 * them. The waiting popup consumes each action without effect, while the notice turns a key into a
 * push of the wizard screen. Both are layers whose visibility follows the application model, so
 * nothing here opens or closes them.
 */
#include "app/verdrift_app/main_screen/main_window_popups.hpp"

#include "app/verdrift_app/common/popup_frame.hpp"
#include "app/verdrift_app/common/waiting_popup.hpp"
#include "tui/widgets/block.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::main_screen {

namespace {
constexpr tui::Size kFirstTimePopupSize{56, 16};
}  // namespace

Handled LoadingPopup::handle(const Action& /*action*/) { return Handled::Yes; }

void LoadingPopup::draw(tui::Buffer& frame, const tui::Rect& /*body*/) const {
  // The tick counter is read through its pointer at each draw, so it must outlive this layer.
  common::build_waiting_popup(*frame_).render(frame.area(), frame);
}

Handled FirstTimePopup::handle(const Action& action) {
  // Returning No leaves H and h unconsumed, so help stays reachable before any service is
  // configured.
  if (action.is_char(U'H') || action.is_char(U'h')) return Handled::No;
  model_->push(model::Screen::Wizard);
  return Handled::Yes;
}

void FirstTimePopup::draw(tui::Buffer& frame, const tui::Rect& /*body*/) const {
  const tui::Style bold = tui::Style{}.add(tui::Modifier::Bold);
  const tui::Rect inner =
      common::render_popup_frame(tui::centered_rect_of_size(kFirstTimePopupSize, frame.area()),
                                 tui::widgets::Block::bordered()
                                     .border_style(tui::Style{}.set_fg(tui::NamedColor::LightCyan))
                                     .title(tui::Line(" First-time setup ")),
                                 frame);
  // Wrapping is needed: the guidance sentence is longer than the popup's 56 columns.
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
      .render(inner, frame);
}

}  // namespace verdrift::app::main_screen
