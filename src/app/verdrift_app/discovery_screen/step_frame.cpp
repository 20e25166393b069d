#include "app/verdrift_app/discovery_screen/step_frame.hpp"

#include <string>
#include <utility>

#include "app/verdrift_app/common/info_block.hpp"

namespace verdrift::app::discovery_screen {

namespace {

using tui::Constraint;
using tui::Layout;

}  // namespace

tui::Line instruction_line(std::initializer_list<KeyHint> hints) {
  const tui::Style description =
      tui::Style{}.set_fg(tui::NamedColor::Blue).add(tui::Modifier::Bold);
  std::vector<tui::Span> spans;
  for (const KeyHint& hint : hints) {
    if (!spans.empty()) spans.emplace_back(" \u2500 ");
    spans.emplace_back(std::string(hint.key));
    spans.emplace_back(std::string(hint.description), description);
  }
  return tui::Line(std::move(spans));
}

tui::Line warning_line(std::string_view text) {
  return tui::Line::styled(std::string(text), tui::Style{}.set_fg(tui::NamedColor::LightRed));
}

void append_error_lines(std::vector<tui::Line>& info, std::string_view prefix,
                        const services::discovery_service::DiscoveryError& error) {
  info.emplace_back();
  std::string text(prefix);
  text += services::discovery_service::to_string(error);
  info.push_back(warning_line(text));
  if (error.reason()) info.push_back(warning_line(error.reason()->line()));
}

tui::Rect draw_step_frame(tui::Buffer& frame, const tui::Rect& area, std::string_view title,
                          tui::Line instruction, std::vector<tui::Line> info) {
  const auto columns =
      Layout::horizontal({Constraint::percentage(60), Constraint::percentage(40)}).split(area);
  const auto block = tui::widgets::Block::bordered()
                         .title(tui::Line(title))
                         .title_bottom(std::move(instruction).centered());
  block.render(columns[0], frame);
  common::InfoBlock(std::move(info)).render(columns[1], frame);
  return block.inner(columns[0]);
}

}  // namespace verdrift::app::discovery_screen
