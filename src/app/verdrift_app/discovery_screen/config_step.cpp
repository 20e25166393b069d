/*
 * Draws the wizard's first step from the state of DiscoveryScreen, which it reads and never
 * changes. draw_step_frame puts up the frame with the key hints and the info text for the focused
 * field, and returns the area in which the three fields and a warning are stacked.
 */
#include "app/verdrift_app/discovery_screen/config_step.hpp"

#include <string>
#include <vector>

#include "app/verdrift_app/common/button.hpp"
#include "app/verdrift_app/common/select_widget.hpp"
#include "app/verdrift_app/common/text_area_field.hpp"
#include "app/verdrift_app/discovery_screen/step_frame.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::discovery_screen::config_step {

namespace {

// The text follows the focus. The first two cases return at once, while StartButton breaks out to
// the code below the switch.
std::vector<tui::Line> info_lines(const DiscoveryScreen& screen) {
  switch (screen.config_focus()) {
    case ConfigStepFocus::RepositorySelect:
      return {"Select the repository provider."};
    case ConfigStepFocus::BaseUrlField:
      return {"Base URL of the repository hosting service.",
              "Verdrift will use it to discover available projects.",
              "",
              "Defaults:",
              "  GitLab: " + std::string(kGitlabDefaultBaseUrl),
              "  GitHub: " + std::string(kGithubDefaultBaseUrl)};
    case ConfigStepFocus::StartButton:
      break;
  }
  std::vector<tui::Line> lines{"Start the discovery process.",
                               "Verdrift will load groups or organizations",
                               "from the selected repository.",
                               "",
                               "The repository base URL must be completed.",
                               "Press <Enter> to continue."};
  // The error of a failed load is therefore seen only while the Start button has the focus.
  if (screen.groups_error()) append_error_lines(lines, "Discovery error: ", *screen.groups_error());
  return lines;
}

}  // namespace

void draw_config_step(tui::Buffer& frame, const DiscoveryScreen& screen, const tui::Rect& area) {
  const tui::Rect inner =
      draw_step_frame(frame, area, "Step 1: Configure repository",

                      {{"<Tab>/<S-Tab>", "Next/Prev"}, {"<Enter>", "Interact"}, {"<Esc>", "Back"}},
                      info_lines(screen));
  // Three framed widgets of 3 rows and a warning of 2 need 3 + 3 + 3 + 2 = 11 rows. The indexes
  // follow the screen from top to bottom, not the order of drawing.
  const auto rows = tui::Layout::vertical({tui::Constraint::length(3), tui::Constraint::length(3),
                                           tui::Constraint::length(3), tui::Constraint::length(2)})
                        .split(inner);
  const ConfigStepFocus focus = screen.config_focus();
  common::TextAreaField("Repository base URL", screen.repository_base_url(),
                        focus == ConfigStepFocus::BaseUrlField)
      .render(rows[1], frame);
  // The last argument repeats what the key handling asks for before it starts a load: a base URL
  // that is not blank and no task running.
  common::Button("Start discovery!", focus == ConfigStepFocus::StartButton,
                 screen.config_is_complete() && !screen.busy())
      .render(rows[2], frame);
  if (!screen.config_is_complete()) {
    tui::widgets::Paragraph(
        tui::Text(warning_line("Fill the repository base URL to enable the discovery.")))
        .render(rows[3], frame);
  }
  // Last, so that its open list lies over the rows below it.
  common::SelectWidget("Repository", focus == ConfigStepFocus::RepositorySelect,
                       screen.repository_select())
      .render(rows[0], frame);
}

}  // namespace verdrift::app::discovery_screen::config_step
