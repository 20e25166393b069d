/*
 * Keeps a popup's scroll offset between zero and the largest useful one, asking for the terminal
 * size anew at each downward move. Upward moves need no size: they subtract and stop at zero.
 */
#include "app/verdrift_app/states/scrolling_popup_state.hpp"

#include <algorithm>
#include <utility>

#include "tui/terminal_posix.hpp"

namespace verdrift::app::states {

namespace {
constexpr std::uint16_t kPageLines = 8;
constexpr std::uint16_t kBorderRows = 2;
}  // namespace

TerminalSizeQuery terminal_size_query() {
  return [] { return tui::terminal_size(); };
}

ScrollingPopupState::ScrollingPopupState(std::vector<tui::Line> lines, TerminalSizeQuery size_query,
                                         std::uint16_t height_percent)
    : lines_(std::move(lines)),
      size_query_(std::move(size_query)),
      height_percent_(std::min<std::uint16_t>(height_percent, 100)) {}

void ScrollingPopupState::open() {
  visible_ = true;
  scroll_offset_ = 0;
}

void ScrollingPopupState::arrow_up() {
  scroll_offset_ = scroll_offset_ > 0 ? static_cast<std::uint16_t>(scroll_offset_ - 1) : 0;
}

void ScrollingPopupState::page_up() {
  scroll_offset_ =
      scroll_offset_ > kPageLines ? static_cast<std::uint16_t>(scroll_offset_ - kPageLines) : 0;
}

void ScrollingPopupState::arrow_down() { scroll_down_by_(1); }

void ScrollingPopupState::page_down() { scroll_down_by_(kPageLines); }

// The sum is taken in 32 bits, so an offset near 65535 cannot wrap before it is clamped. With no
// readable terminal size the limit is 0, and a downward move lands on the first line.
void ScrollingPopupState::scroll_down_by_(std::uint16_t lines) {
  const std::uint32_t wanted = std::uint32_t{scroll_offset_} + lines;
  scroll_offset_ =
      static_cast<std::uint16_t>(std::min<std::uint32_t>(wanted, max_scroll_offset(lines_.size())));
}

std::uint16_t ScrollingPopupState::max_scroll_offset(std::size_t line_count) const {
  const std::optional<tui::Size> size = size_query_ ? size_query_() : std::nullopt;
  if (!size) return 0;
  // A terminal of 40 rows at 64 percent gives 2560 / 100 = 25 rows, less 2 for the border 23, so
  // 30 lines scroll by at most 7.
  const std::uint32_t product =
      std::min<std::uint32_t>(std::uint32_t{size->height} * height_percent_, 0xFFFF);
  const std::uint32_t visible = product / 100;
  const std::uint32_t inner = visible > kBorderRows ? visible - kBorderRows : 0;
  if (line_count <= inner) return 0;
  return static_cast<std::uint16_t>(std::min<std::size_t>(line_count - inner, 0xFFFF));
}

}  // namespace verdrift::app::states
