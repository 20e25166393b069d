/*
 * Draws the service selection step from the screen's state, which it only reads: a frame with a
 * help text chosen by the focus, the list of services, the Back and Next buttons, and a warning.
 * The number of selected services is read once per draw and decides both whether Next can be
 * enabled and whether the warning shows, so the two agree.
 */
#include "app/verdrift_app/discovery_screen/services_discovery_step.hpp"

#include <span>
#include <vector>

#include "app/verdrift_app/common/button.hpp"
#include "app/verdrift_app/discovery_screen/step_frame.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::discovery_screen::services_discovery_step {

namespace {

// Takes the focus alone, since none of these texts depends on other state; no error is appended in
// this step.
std::vector<tui::Line> info_lines(ListStepFocus focus) {
  switch (focus) {
    case ListStepFocus::List:
      return {"Select the services to include in the configuration.", "", "Enter: toggle selection",
              "Up/Down: navigate the list"};
    case ListStepFocus::BackButton:
      return {"Return to group selection."};
    case ListStepFocus::NextButton:
      break;
  }
  return {"Continue to the configuration step.",
          "",
          "There you will define the QA and Production",
          "version URL templates and the output format.",
          "",
          "Press <Enter> to continue."};
}

}  // namespace

void draw_services_discovery_step(tui::Buffer& frame, const DiscoveryScreen& screen,
                                  const tui::Rect& area) {
  const ListStepFocus focus = screen.services_focus();
  const tui::Rect inner = draw_step_frame(frame, area, "Step 3: Select services",
                                          {{"<\u2191>/<\u2193>", "Navigate"},
                                           {"<Tab>/<S-Tab>", "Next/Prev focus"},
                                           {"<Enter>", "Interact"},
                                           {"<Esc>", "Close"}},
                                          info_lines(focus));
  // The two bottom rows stay reserved for the warning, so the list keeps its height when the last
  // service is deselected.
  const auto rows = tui::Layout::vertical({tui::Constraint::min(5), tui::Constraint::length(3),
                                           tui::Constraint::length(2)})
                        .split(inner);
  draw_selection_list(frame, rows[0],
                      std::span<const ServiceSelection>(screen.service_selections()),
                      screen.services_cursor(), focus == ListStepFocus::List,
                      "No services found for selected groups.");
  const auto buttons =
      tui::Layout::horizontal({tui::Constraint::percentage(50), tui::Constraint::percentage(50)})
          .split(rows[1]);
  const std::size_t selected = screen.selected_services_count();
  common::Button("Back", focus == ListStepFocus::BackButton, !screen.busy())
      .render(buttons[0], frame);
  // Back needs only an idle screen, Next also a selection: with one service selected Next is
  // enabled, and toggling that one off disables it and brings up the warning.
  common::Button("Next", focus == ListStepFocus::NextButton, selected >= 1 && !screen.busy())
      .render(buttons[1], frame);
  // An empty list has no selected service either, so the warning then appears along with the
  // list's own message.
  if (selected == 0) {
    tui::widgets::Paragraph(tui::Text(warning_line("Select at least one service to continue.")))
        .render(rows[2], frame);
  }
}

}  // namespace verdrift::app::discovery_screen::services_discovery_step
