#pragma once

#include <cstddef>
#include <vector>

#include "app/action.hpp"
#include "app/verdrift_app/common/cursor.hpp"
#include "app/verdrift_app/discovery_screen/discovery_screen_types.hpp"

namespace verdrift::app::discovery_screen {

// What Enter on a list step's buttons asks the step to do.
enum class ListStepCommand : std::uint8_t { None, Back, Next };

// The rules shared by the group and the service lists: the cursor wraps around, Enter
// toggles the row under it, Tab and BackTab cycle List, Back, Next.
template <typename Selection>
ListStepCommand handle_list_step_key(std::vector<Selection>& rows, std::size_t& cursor,
                                     ListStepFocus& focus, const Action& action) {
  if (const auto move = common::cursor_move(action); move != common::CursorMove::None) {
    if (focus == ListStepFocus::List) cursor = common::moved_cursor(cursor, rows.size(), move);
    return ListStepCommand::None;
  }
  switch (action.kind) {
    case ActionKind::Enter:
      if (focus == ListStepFocus::BackButton) return ListStepCommand::Back;
      if (focus == ListStepFocus::NextButton) return ListStepCommand::Next;
      if (cursor < rows.size()) rows[cursor].selected = !rows[cursor].selected;
      return ListStepCommand::None;
    case ActionKind::Tab:
    case ActionKind::BackTab:
      focus = common::cycle_focus(kListStepFocusRing, focus, action.kind == ActionKind::Tab);
      return ListStepCommand::None;
    default:
      return ListStepCommand::None;
  }
}

}  // namespace verdrift::app::discovery_screen
