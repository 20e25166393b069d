/*
 * Measures the body, centres a box of that size in the area and draws the body inside its frame.
 * Only the body sets the width; the title is not measured.
 */
#include "app/verdrift_app/common/popup_box.hpp"

#include <algorithm>

#include "app/verdrift_app/common/popup_frame.hpp"
#include "tui/widgets/block.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::common {

namespace {
std::uint16_t capped(std::size_t value) {
  // Clamped before narrowing, as 65536 would otherwise become 0.
  return static_cast<std::uint16_t>(std::min<std::size_t>(value, 0xFFFF));
}
}  // namespace

tui::Rect PopupBox::box_area(const tui::Rect& area) const {
  std::size_t widest = 0;
  for (const auto& line : body_) widest = std::max(widest, line.width());
  // The two extra columns and rows are the borders: four lines at most 30 wide give 32 by 6.
  const tui::Size size{capped(widest + 2), capped(body_.size() + 2)};
  return tui::centered_rect_of_size(size, area);
}

void PopupBox::render(const tui::Rect& area, tui::Buffer& buffer) const {
  const tui::Rect inner = render_popup_frame(
      box_area(area), tui::widgets::Block::bordered().style(style_).title(title_), buffer);
  tui::widgets::Paragraph(tui::Text(body_)).render(inner, buffer);
}

}  // namespace verdrift::app::common
