/*
 * Splits its area into a search box of fixed height and a list that takes the rest. The search
 * text is only displayed here: the rows arrive already filtered, as a count and a callback that go
 * straight to VerdriftSingleSelectList.
 */
#include "app/verdrift_app/common/verdrift_single_select_list_with_search.hpp"

#include "app/verdrift_app/common/styles.hpp"
#include "app/verdrift_app/common/verdrift_single_select_list.hpp"
#include "tui/layout.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::common {

namespace {

// Two border rows plus the blank line and the search line that render puts inside: 2 + 2 = 4.
constexpr std::uint16_t kSearchHeight = 4;
constexpr std::string_view kPlaceholder = " \U0001F50D Press \\ to search...";
constexpr std::string_view kSearchPrefix = " \U0001F50D ";
constexpr std::string_view kEndOfInput = "\u2588";

}  // namespace

tui::Line VerdriftSingleSelectListWithSearch::search_line(std::string_view search_text,
                                                          bool search_active) {
  std::string content;
  // An empty text shows the placeholder even while searching, so only the colour then tells that
  // the search is active.
  if (search_text.empty()) {
    content = kPlaceholder;
  } else {
    content.append(kSearchPrefix).append(search_text).append(kEndOfInput);
  }
  tui::Style style;
  if (search_active) {
    style.set_fg(kHighlightGreen);
  } else {
    style.add(tui::Modifier::Dim);
  }
  return tui::Line::styled(std::move(content), style);
}

void VerdriftSingleSelectListWithSearch::render(const tui::Rect& area, tui::Buffer& buffer) const {
  const auto parts =
      tui::Layout::vertical({tui::Constraint::length(kSearchHeight), tui::Constraint::fill(1)})
          .split(area);
  tui::widgets::Paragraph(
      tui::Text{tui::Line{}, search_line(fields_.search_text, fields_.search_active)})
      .block(fields_.search_block)
      .render(parts[0], buffer);
  VerdriftSingleSelectList(fields_.list_block, fields_.matching_rows.count,
                           fields_.matching_rows.row_at, fields_.selected_index, fields_.focused)
      .render(parts[1], buffer);
}

}  // namespace verdrift::app::common
