#pragma once

#include "app/action.hpp"
#include "app/verdrift_app/states/scrolling_popup_state.hpp"

namespace verdrift::app::common {

// Keys of an open scrolling popup (help, About): the arrows move by a line, the page keys by
// eight, a close key hides it, and every other key does nothing. Only the close keys differ
// between the popups.
void handle_scrolling_popup_key(states::ScrollingPopupState& popup, const Action& action,
                                bool (*is_close_key)(const Action&));

}  // namespace verdrift::app::common
