#include "app/verdrift_app/common/verdrift_single_select_list_with_search.hpp"

#include <utf8proc.h>

#include <array>

#include "app/verdrift_app/common/styles.hpp"
#include "app/verdrift_app/common/verdrift_single_select_list.hpp"
#include "tui/layout.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::common {

namespace {

constexpr std::uint16_t kSearchHeight = 4;
constexpr std::string_view kPlaceholder = " \U0001F50D Press \\ to search...";
constexpr std::string_view kSearchPrefix = " \U0001F50D ";
constexpr std::string_view kEndOfInput = "\u2588";

void append_code_point(std::string& out, utf8proc_int32_t cp) {
  std::array<utf8proc_uint8_t, 4> bytes{};
  const auto n = utf8proc_encode_char(cp, bytes.data());
  out.append(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(n));
}

}  // namespace

std::string to_lowercase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    utf8proc_int32_t cp = 0;
    const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                                    static_cast<utf8proc_ssize_t>(text.size() - pos), &cp);
    if (n <= 0) {
      out.push_back(text[pos]);  // not UTF-8: kept as it is, so it still matches itself
      ++pos;
      continue;
    }
    pos += static_cast<std::size_t>(n);
    if (cp == 0x0130) {  // capital I with dot lowercases to two code points
      out.append("i\u0307");
      continue;
    }
    append_code_point(out, utf8proc_tolower(cp));
  }
  return out;
}

bool matches_search(std::string_view row_text, std::string_view search_text) {
  if (search_text.empty()) return true;
  return to_lowercase(row_text).find(to_lowercase(search_text)) != std::string::npos;
}

std::vector<tui::Line> filter_rows(const std::vector<tui::Line>& rows,
                                   std::string_view search_text) {
  std::vector<tui::Line> kept;
  const std::string needle = to_lowercase(search_text);
  for (const auto& row : rows) {
    if (needle.empty() || to_lowercase(row.plain()).find(needle) != std::string::npos) {
      kept.push_back(row);
    }
  }
  return kept;
}

tui::Line VerdriftSingleSelectListWithSearch::search_line(std::string_view search_text,
                                                          bool search_active) {
  std::string content;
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
  if (fields_.matching_rows) {
    VerdriftSingleSelectList(fields_.list_block, fields_.matching_rows->count,
                             fields_.matching_rows->row_at, fields_.selected_index, fields_.focused)
        .render(parts[1], buffer);
    return;
  }
  VerdriftSingleSelectList(fields_.list_block, filter_rows(fields_.items, fields_.search_text),
                           fields_.selected_index, fields_.focused)
      .render(parts[1], buffer);
}

}  // namespace verdrift::app::common
