#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "app/verdrift_app/common/key_hints.hpp"
#include "app/verdrift_app/common/list_window.hpp"
#include "app/verdrift_app/common/styles.hpp"
#include "app/verdrift_app/common/verdrift_multiple_select_list.hpp"
#include "services/discovery_service/discovery_error.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/text.hpp"
#include "tui/widgets/block.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::discovery_screen {

// One line in light red, for what blocks a step and for errors.
tui::Line warning_line(std::string_view text);

// `prefix` and the error's text in light red, after a blank line, and its reason below when
// there is one, appended to `info`.
void append_error_lines(std::vector<tui::Line>& info, std::string_view prefix,
                        const services::discovery_service::DiscoveryError& error);

// Draws the step's frame on the left 60 % of `area` (title top left, the hints as its
// instruction line centred at the bottom, shortened to the frame's width) and the info panel
// on the right 40 %; returns the frame's inside.
tui::Rect draw_step_frame(tui::Buffer& frame, const tui::Rect& area, std::string_view title,
                          std::initializer_list<common::KeyHint> hints,
                          std::vector<tui::Line> info);

// A step's selection list: "[x] name" rows with the cursor's row highlighted, or the empty
// message. Its border is green while the list has the focus. Only the rows in view are
// handed to the list (the window ends at the cursor once it passes the first screenful, as
// the list itself would scroll), so a long list costs no more to draw than a short one.
template <common::MultipleSelectItem T>
void draw_selection_list(tui::Buffer& frame, const tui::Rect& area, std::span<const T> rows,
                         std::size_t cursor, bool focused, std::string_view empty_message) {
  auto block = tui::widgets::Block::bordered().border_style(common::focus_border_style(focused));
  if (rows.empty()) {
    tui::widgets::Paragraph(tui::Text(tui::Line(empty_message)))
        .block(std::move(block))
        .render(area, frame);
    return;
  }
  const common::ListWindow window =
      common::list_window(cursor, rows.size(), std::max<std::size_t>(block.inner(area).height, 1));
  common::VerdriftMultipleSelectList<T>(std::move(block),
                                        rows.subspan(window.first, window.last - window.first),
                                        window.selected, focused)
      .render(area, frame);
}

}  // namespace verdrift::app::discovery_screen
