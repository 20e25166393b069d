/*
 * Adds to the text editor a cursor mark that can be switched off; the flag changes only the style,
 * never the text or the cursor's place.
 */
#include "app/verdrift_app/states/text_area_state.hpp"

namespace verdrift::app::states {

TextAreaState::TextAreaState(std::string_view initial, bool hide_cursor)
    : editor_(initial), cursor_visible_(!hide_cursor) {}

void TextAreaState::paste(std::string_view text) {
  editor_.insert_text(text);
  // Even after a paste in mid-line the cursor goes behind the text that followed it.
  editor_.move_end();
}

void TextAreaState::set_cursor_visible(bool visible) { cursor_visible_ = visible; }

tui::Style TextAreaState::cursor_style() const {
  tui::Style style;
  if (cursor_visible_) style.add(tui::Modifier::Reversed);
  return style;
}

}  // namespace verdrift::app::states
