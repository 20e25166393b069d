/*
 * Hands keys to the popup's scroll state and paints it through the function given at construction.
 * Every key but Ctrl-C counts as handled, whatever it did.
 */
#include "app/verdrift_app/scrolling_popup_layer.hpp"

#include "app/verdrift_app/common/scrolling_popup_keys.hpp"

namespace verdrift::app {

Handled ScrollingPopupLayer::handle(const Action& action) {
  if (action == Action::Interrupt) return Handled::No;  // Ctrl-C quits over a popup too
  common::handle_scrolling_popup_key(state_, action, closes_);
  return Handled::Yes;
}

void ScrollingPopupLayer::draw(tui::Buffer& frame, const tui::Rect& /*body*/) const {
  draw_(frame, state_);
}

}  // namespace verdrift::app
