// Drawing of the main window: the services list on the left, the status and git panels on
// the right. Popups are layers of their own.
#include "app/verdrift_app/main_screen/main_screen.hpp"
#include "app/verdrift_app/main_screen/panels.hpp"

namespace verdrift::app::main_screen {

void MainScreen::draw(tui::Buffer& frame, const tui::Rect& body) const {
  using tui::Constraint;
  using tui::Layout;
  const auto columns =
      Layout::horizontal({Constraint::min(40), Constraint::percentage(80)}).split(body);
  ui::ServicesPanel(*this).render(columns[0], frame);
  const ui::StatusPanel status(*this);
  const auto right =
      Layout::vertical({Constraint::length(status.height()), Constraint::percentage(100)})
          .split(columns[1]);
  status.render(right[0], frame);
  ui::GitPanel(*this).render(right[1], frame);
}

}  // namespace verdrift::app::main_screen
