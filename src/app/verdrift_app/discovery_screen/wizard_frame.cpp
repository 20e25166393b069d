/*
 * Draws the discovery wizard from back to front: a titled rule, the current step, then the popups
 * that lie over them. The step is picked from the screen's state on each call, and that state is
 * only read. Everything goes into one buffer, so what is rendered later covers what was there
 * before.
 */
#include "app/verdrift_app/discovery_screen/wizard_frame.hpp"

#include "app/verdrift_app/common/help_popup.hpp"
#include "app/verdrift_app/common/waiting_popup.hpp"
#include "app/verdrift_app/discovery_screen/config_step.hpp"
#include "app/verdrift_app/discovery_screen/groups_discovery_step.hpp"
#include "app/verdrift_app/discovery_screen/save_discovery_step.hpp"
#include "app/verdrift_app/discovery_screen/services_discovery_step.hpp"
#include "tui/widgets/block.hpp"

namespace verdrift::app::discovery_screen::ui {

namespace {

using tui::Constraint;
using tui::Layout;

// There is no default case, so a compiler that warns about unhandled enumerators can point here
// when a step is added.
void draw_step(tui::Buffer& frame, const DiscoveryScreen& screen, const tui::Rect& area) {
  switch (screen.step()) {
    case DiscoveryStep::Config:
      config_step::draw_config_step(frame, screen, area);
      break;
    case DiscoveryStep::GroupsDiscovery:
      groups_discovery_step::draw_groups_discovery_step(frame, screen, area);
      break;
    case DiscoveryStep::ServicesDiscovery:
      services_discovery_step::draw_services_discovery_step(frame, screen, area);
      break;
    case DiscoveryStep::SaveDiscovery:
      save_discovery_step::draw_save_discovery_step(frame, screen, area);
      break;
  }
}

}  // namespace

void draw(tui::Buffer& frame, const DiscoveryScreen& screen, const tui::Rect& area) {
  // The outer bands ask for 15 % each: in an area of 40 rows that is 6 and 6, which leaves 28 for
  // the step.
  const auto bands = Layout::vertical({Constraint::percentage(15), Constraint::min(17),
                                       Constraint::percentage(15)})
                         .split(area);
  tui::widgets::Block()
      .borders(tui::widgets::Borders::Top)
      .title(tui::Line("Services discovery").centered())
      .render(bands[0], frame);
  // The step takes the band's whole width, so that its instruction line and info panel
  // are shortened only when the terminal is narrow.
  draw_step(frame, screen, bands[1]);

  if (screen.busy()) {
    common::build_waiting_popup(screen.animation_frame()).render(frame.area(), frame);
  }
  // Comes after the waiting popup, so that help lies on top when both are shown.
  if (screen.help_popup_visible()) common::draw_help_popup(frame, screen.help_popup());
}

}  // namespace verdrift::app::discovery_screen::ui
