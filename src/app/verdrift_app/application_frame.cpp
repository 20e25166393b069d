#include "app/verdrift_app/application_frame.hpp"

#include <string>

#include "app/verdrift_app/common/styles.hpp"
#include "tui/layout.hpp"
#include "tui/widgets/big_text.hpp"
#include "tui/widgets/block.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::ui {

namespace {

using tui::Constraint;
using tui::Layout;
using tui::widgets::Block;
using tui::widgets::Borders;

constexpr const char* kTitle = "V e r d r i f t";

// One centred line instead of a frame too small to read.
void draw_too_small(tui::Frame& frame) {
  const tui::Rect area = frame.area();
  const std::string text = "Terminal too small: " + std::to_string(area.width) + "\u00D7" +
                           std::to_string(area.height) + ", needs at least " +
                           std::to_string(kMinimumSize.width) + "\u00D7" +
                           std::to_string(kMinimumSize.height);
  const tui::Rect line(area.x, static_cast<std::uint16_t>(area.y + area.height / 2), area.width,
                       area.height == 0 ? 0 : 1);
  frame.render_widget(tui::widgets::Paragraph(tui::Text(tui::Line(text).centered())), line);
}

// The window frame's sides along the header, the big title centred between them.
void draw_header(tui::Frame& frame, const tui::Rect& header) {
  const auto columns = Layout::horizontal({Constraint::min(0), Constraint::min(kTitledSize.width),
                                           Constraint::min(0)})
                           .split(header);
  const auto title_rows =
      Layout::vertical({Constraint::length(1), Constraint::percentage(100)}).split(columns[1]);

  frame.render_widget(Block().borders(Borders::Left), columns[0]);
  frame.render_widget(tui::widgets::BigText({tui::Line(kTitle)})
                          .style(tui::Style{}.set_fg(common::kTitleGreen))
                          .pixel_size(tui::widgets::PixelSize::HalfHeight)
                          .alignment(tui::Alignment::Center),
                      title_rows[1]);
  frame.render_widget(Block().borders(Borders::Right), columns[2]);
}

}  // namespace

void draw(tui::Frame& frame, const VerdriftApp& app) {
  const tui::Rect area = frame.area();
  // Plain text gets a light colour of its own: the terminal's default may be dark (a light
  // theme), which would not read on the black.
  frame.render_widget(
      Block().style(
          tui::Style{}.set_fg(common::kScreenForeground).set_bg(common::kScreenBackground)),
      area);
  if (area.width < kMinimumSize.width || area.height < kMinimumSize.height) {
    draw_too_small(frame);
    return;
  }

  const tui::Size size{area.width, area.height};
  // The top line, the title's header (none on a small terminal), then the screens.
  const auto rows =
      Layout::vertical({Constraint::length(1),
                        Constraint::length(static_cast<std::uint16_t>(window_frame_rows(size) - 1)),
                        Constraint::percentage(100)})
          .split(area);
  frame.render_widget(Block().borders(Borders::Top | Borders::Left | Borders::Right), rows[0]);
  if (shows_title(size)) draw_header(frame, rows[1]);
  app.draw(frame.buffer(), rows[2]);
}

}  // namespace verdrift::app::ui
