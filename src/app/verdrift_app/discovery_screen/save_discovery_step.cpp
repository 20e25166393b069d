/*
 * Draws the save step: two template fields, the format dropdown, the Back and Save buttons, and a
 * hint, beside a help text that follows the focus. The screen is only read, and the hint is worked
 * out again at each draw from the current template texts and from whether a repeated Enter is
 * awaited. Rows are laid out in one order but drawn in another, because the dropdown's open list
 * has to cover its neighbours.
 */
#include "app/verdrift_app/discovery_screen/save_discovery_step.hpp"

#include <optional>
#include <string>
#include <vector>

#include "app/verdrift_app/common/button.hpp"
#include "app/verdrift_app/common/select_widget.hpp"
#include "app/verdrift_app/common/text_area_field.hpp"
#include "app/verdrift_app/discovery_screen/step_frame.hpp"
#include "app/verdrift_app/discovery_screen/template_check.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::discovery_screen::save_discovery_step {

namespace {

std::vector<tui::Line> info_lines(const DiscoveryScreen& screen) {
  switch (screen.save_focus()) {
    case SaveStepFocus::QaTemplateField:
      return {"URL used to retrieve the deployed version in QA.",
              "Placeholders can be used inside { }.", "",
              "Supported placeholder:", "  {servicename}"};
    case SaveStepFocus::ProdTemplateField:
      return {"URL used to retrieve the deployed version in Production.",
              "Tab from the QA template copies it here to edit.", "",
              "Supported placeholder:", "  {servicename}"};
    case SaveStepFocus::SaveAsSelect:
      return {"Select the output format for the configuration.",
              "",
              "Currently available: YAML",
              "",
              "This setting determines how the services",
              "configuration is stored."};
    case SaveStepFocus::BackButton:
      return {"Return to service selection."};
    case SaveStepFocus::SaveButton:
      // Save's text is built after the switch, so that a save error can be appended to it.
      break;
  }
  std::vector<tui::Line> lines{"Save the selected services using the configured output format.",
                               "",
                               "Verdrift will generate the final service configuration",
                               "using the QA and Production templates defined here.",
                               "",
                               "Press <Enter> to save."};
  // The error shows only while Save has the focus; starting another save clears it.
  if (screen.save_error()) append_error_lines(lines, "Save error: ", *screen.save_error());
  return lines;
}

// The first thing that stops or should worry a save, in light red.
std::optional<std::string> template_hint(const DiscoveryScreen& screen) {
  // Both templates are checked first because the last test needs both results, but a single hint
  // is returned, so the order of the tests is their priority. With a blank QA template and a PROD
  // template that is no http URL, only the QA hint appears.
  const TemplateProblem qa = check_template(screen.qa_url_template().get_value());
  const TemplateProblem prod = check_template(screen.prod_url_template().get_value());
  if (qa == TemplateProblem::Blank) return "Fill the QA template to enable save.";
  if (qa == TemplateProblem::NotHttpUrl) return "The QA template must be an absolute http(s) URL.";
  if (prod == TemplateProblem::Blank) return "Fill the PROD template to enable save.";
  if (prod == TemplateProblem::NotHttpUrl) {
    return "The PROD template must be an absolute http(s) URL.";
  }
  // The armed test must precede the test for equality: after the first Enter the templates are
  // still the same, and the plain warning would hide the request for a second Enter.
  if (screen.same_templates_armed()) {
    return "Both templates are the same: Enter again saves.";
  }
  if (screen.templates_are_the_same()) {
    return "Both templates are the same: nothing to compare.";
  }
  // One template without the placeholder is enough: a QA template that has it does not silence the
  // hint for a PROD template that lacks it.
  if (qa == TemplateProblem::NoPlaceholder || prod == TemplateProblem::NoPlaceholder) {
    return "No {servicename}: every service would share one URL.";
  }
  return std::nullopt;
}

}  // namespace

void draw_save_discovery_step(tui::Buffer& frame, const DiscoveryScreen& screen,
                              const tui::Rect& area) {
  const tui::Rect inner = draw_step_frame(frame, area, "Configure and save",
                                          {{"<Tab>/<S-Tab>", "Next/Prev focus"},
                                           {"<\u2190>/<\u2192>", "Move cursor"},
                                           {"<Enter>", "Interact"},
                                           {"<Esc>", "Close"}},
                                          info_lines(screen));
  // From the top: QA, PROD, output format, buttons, hint, asking for 3 + 3 + 3 + 3 + 2 = 14 rows.
  // The indexes into rows follow this order, so inserting a row means renumbering those after it.
  const auto rows = tui::Layout::vertical({tui::Constraint::length(3), tui::Constraint::length(3),
                                           tui::Constraint::length(3), tui::Constraint::length(3),
                                           tui::Constraint::length(2)})
                        .split(inner);
  const SaveStepFocus focus = screen.save_focus();
  common::TextAreaField("QA version URL template", screen.qa_url_template(),
                        focus == SaveStepFocus::QaTemplateField)
      .render(rows[0], frame);
  common::TextAreaField("PROD version URL template", screen.prod_url_template(),
                        focus == SaveStepFocus::ProdTemplateField)
      .placeholder("Tab from the QA template copies it here")
      .render(rows[1], frame);
  const auto buttons =
      tui::Layout::horizontal({tui::Constraint::percentage(50), tui::Constraint::percentage(50)})
          .split(rows[3]);
  common::Button("Back", focus == SaveStepFocus::BackButton, !screen.busy())
      .render(buttons[0], frame);
  // Enter on Save is tested with the same sink_is_complete() in manage_save_step_event; the two
  // conditions have to change together, or the button would look enabled and do nothing, or the
  // reverse.
  common::Button("Save", focus == SaveStepFocus::SaveButton,
                 screen.sink_is_complete() && !screen.busy())
      .render(buttons[1], frame);
  // The hint's rows are reserved even when there is none, so the fields and buttons do not move as
  // hints come and go.
  if (const auto hint = template_hint(screen)) {
    tui::widgets::Paragraph(tui::Text(warning_line(*hint))).render(rows[4], frame);
  }
  // Last, so that its open list lies over the rows below it.
  common::SelectWidget("Save as", focus == SaveStepFocus::SaveAsSelect, screen.save_as_select())
      .render(rows[2], frame);
}

}  // namespace verdrift::app::discovery_screen::save_discovery_step
