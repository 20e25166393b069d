#include "app/verdrift_app/discovery_screen/save_discovery_step.hpp"

#include <vector>

#include "app/verdrift_app/common/button.hpp"
#include "app/verdrift_app/common/select_widget.hpp"
#include "app/verdrift_app/common/text_area_field.hpp"
#include "app/verdrift_app/discovery_screen/step_frame.hpp"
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
              "If left empty, the QA template will be reused.", "",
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
      break;
  }
  std::vector<tui::Line> lines{"Save the selected services using the configured output format.",
                               "",
                               "Verdrift will generate the final service configuration",
                               "using the QA and Production templates defined here.",
                               "",
                               "Press <Enter> to save."};
  if (screen.save_error()) append_error_lines(lines, "Save error: ", *screen.save_error());
  return lines;
}

}  // namespace

void draw_save_discovery_step(tui::Buffer& frame, const DiscoveryScreen& screen,
                              const tui::Rect& area) {
  const tui::Rect inner = draw_step_frame(frame, area, "Configure and save",
                                          instruction_line({{"<Tab>/<S-Tab>", " Next/Prev focus"},
                                                            {"<\u2190>/<\u2192>", " Move cursor"},
                                                            {"<Enter>", " Interact"},
                                                            {"<Esc>", " Close"}}),
                                          info_lines(screen));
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
      .render(rows[1], frame);
  const auto buttons =
      tui::Layout::horizontal({tui::Constraint::percentage(50), tui::Constraint::percentage(50)})
          .split(rows[3]);
  common::Button("Back", focus == SaveStepFocus::BackButton, !screen.busy())
      .render(buttons[0], frame);
  common::Button("Save", focus == SaveStepFocus::SaveButton,
                 screen.sink_is_complete() && !screen.busy())
      .render(buttons[1], frame);
  if (!screen.sink_is_complete()) {
    tui::widgets::Paragraph(tui::Text(warning_line("Fill QA and PROD templates to enable save.")))
        .render(rows[4], frame);
  }
  // Last, so that its open list lies over the rows below it.
  common::SelectWidget("Save as", focus == SaveStepFocus::SaveAsSelect, screen.save_as_select())
      .render(rows[2], frame);
}

}  // namespace verdrift::app::discovery_screen::save_discovery_step
