/*
 * Builds what the discovery steps share on screen: light-red lines for trouble, and a bordered
 * frame with an info panel beside it. append_error_lines adds to a list of lines through
 * warning_line, and such a list can then be handed to draw_step_frame, which renders both columns
 * and returns the space left for the step's own content.
 */
#include "app/verdrift_app/discovery_screen/step_frame.hpp"

#include <string>
#include <utility>

#include "app/verdrift_app/common/info_block.hpp"

namespace verdrift::app::discovery_screen {

namespace {

using tui::Constraint;
using tui::Layout;

}  // namespace

tui::Line warning_line(std::string_view text) {
  return tui::Line::styled(std::string(text), tui::Style{}.set_fg(tui::NamedColor::LightRed));
}

void append_error_lines(std::vector<tui::Line>& info, std::string_view prefix,
                        const services::discovery_service::DiscoveryError& error) {
  // The blank line goes in even when `info` is still empty.
  info.emplace_back();
  std::string text(prefix);
  text += services::discovery_service::to_string(error);
  info.push_back(warning_line(text));
  if (error.reason()) info.push_back(warning_line(error.reason()->line()));
}

tui::Rect draw_step_frame(tui::Buffer& frame, const tui::Rect& area, std::string_view title,
                          std::initializer_list<common::KeyHint> hints,
                          std::vector<tui::Line> info) {
  const auto columns =
      Layout::horizontal({Constraint::percentage(60), Constraint::percentage(40)}).split(area);
  // Kept in a variable because it is used twice: rendered here, then asked for its inside. The
  // hints are fitted to columns[0], not to the whole of `area`.
  const auto block =
      tui::widgets::Block::bordered()
          .title(tui::Line(title))
          .title_bottom(
              common::key_hint_line(std::span<const common::KeyHint>(hints.begin(), hints.size()),
                                    common::title_width(columns[0]), common::screen_hint_look())
                  .centered());
  block.render(columns[0], frame);
  common::InfoBlock(std::move(info)).render(columns[1], frame);
  return block.inner(columns[0]);
}

}  // namespace verdrift::app::discovery_screen
