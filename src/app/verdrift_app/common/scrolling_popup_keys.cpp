/*
 * Applies one key to the popup's state. The close test comes first, so a key that the caller's
 * predicate accepts closes the popup even if it would otherwise scroll.
 */
#include "app/verdrift_app/common/scrolling_popup_keys.hpp"

namespace verdrift::app::common {

void handle_scrolling_popup_key(states::ScrollingPopupState& popup, const Action& action,
                                bool (*is_close_key)(const Action&)) {
  if (is_close_key(action)) {
    popup.close();
    return;
  }
  switch (action.kind) {
    case ActionKind::Up:
      popup.arrow_up();
      break;
    case ActionKind::Down:
      popup.arrow_down();
      break;
    case ActionKind::PageUp:
      popup.page_up();
      break;
    case ActionKind::PageDown:
      popup.page_down();
      break;
    default:
      break;
  }
}

}  // namespace verdrift::app::common
