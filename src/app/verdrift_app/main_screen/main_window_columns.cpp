// Drawing of the main window: the services list on the left, the status and git panels on
// the right. Popups are layers of their own.
#include <algorithm>
#include <cstdint>

#include "app/verdrift_app/common/styles.hpp"
#include "app/verdrift_app/main_screen/main_screen.hpp"
#include "app/verdrift_app/main_screen/panels.hpp"

namespace verdrift::app::main_screen {

namespace {

// The services list is this wide once the panels on the right keep 60 columns; it grows to
// show its whole hint line while they keep kRoomyRightColumn, and on a narrower terminal it
// takes two fifths, so that the commits keep the larger part.
constexpr std::uint16_t kServicesColumn = 40;
constexpr std::uint16_t kRoomyRightColumn = 80;
constexpr std::uint16_t kNarrowBody = 100;

std::uint16_t services_column_width(std::uint16_t body_width) {
  // One column more than the hints for the list's left border.
  const auto fitted =
      static_cast<std::uint16_t>(common::bottom_generic_instruction(SIZE_MAX).width() + 1);
  if (body_width >= fitted + kRoomyRightColumn) return std::max(fitted, kServicesColumn);
  if (body_width >= kNarrowBody) return kServicesColumn;
  return static_cast<std::uint16_t>(body_width * 2 / 5);
}

}  // namespace

void MainScreen::draw(tui::Buffer& frame, const tui::Rect& body) const {
  using tui::Constraint;
  using tui::Layout;
  const auto columns = Layout::horizontal({Constraint::min(services_column_width(body.width)),
                                           Constraint::percentage(80)})
                           .split(body);
  ui::ServicesPanel(*this).render(columns[0], frame);
  const ui::StatusPanel status(*this);
  const auto right = Layout::vertical({Constraint::length(status.height(columns[1].height)),
                                       Constraint::percentage(100)})
                         .split(columns[1]);
  status.render(right[0], frame);
  ui::GitPanel(*this).render(right[1], frame);
}

}  // namespace verdrift::app::main_screen
