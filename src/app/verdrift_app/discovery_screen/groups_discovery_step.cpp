/*
 * Draws the group selection step from the screen's state, which it only reads: a frame with key
 * hints and a help text that follows the focus, the selection list, and the Back and Next buttons
 * below it. The focus and cursor shown here are moved by the screen's key handling, so a change
 * appears at the next draw.
 */
#include "app/verdrift_app/discovery_screen/groups_discovery_step.hpp"

#include <span>
#include <vector>

#include "app/verdrift_app/common/button.hpp"
#include "app/verdrift_app/discovery_screen/step_frame.hpp"

namespace verdrift::app::discovery_screen::groups_discovery_step {

namespace {

std::vector<tui::Line> info_lines(const DiscoveryScreen& screen) {
  switch (screen.groups_focus()) {
    case ListStepFocus::List:
      return {"Select the groups or organizations to include.", "", "Enter: toggle selection",
              "Up/Down: move through the list"};
    case ListStepFocus::BackButton:
      return {"Return to the previous step."};
    case ListStepFocus::NextButton:
      // Next has its text built below the switch, because an error may have to be added to it.
      break;
  }
  std::vector<tui::Line> lines{"Discover services for the selected groups or organizations.",
                               "",
                               "If no GitHub organization is selected,",
                               "Verdrift will discover personal repositories.",
                               "",
                               "Press <Enter> to continue."};
  // Next starts the service discovery, so its error is shown with Next's help and not while the
  // list or Back has the focus.
  if (screen.services_error()) {
    append_error_lines(lines, "Discovery error: ", *screen.services_error());
  }
  return lines;
}

}  // namespace

void draw_groups_discovery_step(tui::Buffer& frame, const DiscoveryScreen& screen,
                                const tui::Rect& area) {
  const tui::Rect inner = draw_step_frame(frame, area, "Step 2: Select groups",
                                          {{"<\u2191>/<\u2193>", "Navigate"},
                                           {"<Tab>/<S-Tab>", "Next/Prev focus"},
                                           {"<Enter>", "Interact"},
                                           {"<Esc>", "Close"}},
                                          info_lines(screen));
  const auto rows =
      tui::Layout::vertical({tui::Constraint::min(5), tui::Constraint::length(3)}).split(inner);
  const ListStepFocus focus = screen.groups_focus();
  draw_selection_list(frame, rows[0], std::span<const GroupSelection>(screen.group_selections()),
                      screen.groups_cursor(), focus == ListStepFocus::List,
                      screen.groups_step_empty_message());
  const auto buttons =
      tui::Layout::horizontal({tui::Constraint::percentage(50), tui::Constraint::percentage(50)})
          .split(rows[1]);
  // Busy disables both buttons, in step with the key handler, which drops actions while a task
  // runs. Next does not depend on the number of selected groups: with none, GitHub discovery
  // covers the user's own repositories.
  const bool enabled = !screen.busy();
  common::Button("Back", focus == ListStepFocus::BackButton, enabled).render(buttons[0], frame);
  common::Button("Next", focus == ListStepFocus::NextButton, enabled).render(buttons[1], frame);
}

}  // namespace verdrift::app::discovery_screen::groups_discovery_step
