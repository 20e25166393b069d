/*
 * Blanks the area by filling it with default-constructed cells.
 */
#include "tui/widgets/clear.hpp"

namespace verdrift::tui::widgets {

void Clear::render(const Rect& area, Buffer& buffer) const { buffer.fill(area, Cell{}); }

}  // namespace verdrift::tui::widgets
