#pragma once

#include <cstddef>
#include <vector>

#include "app/action.hpp"
#include "app/verdrift_app/discovery_screen/discovery_screen_types.hpp"

namespace verdrift::app::discovery_screen {

// What Enter on a list step's buttons asks the step to do.
enum class ListStepCommand : std::uint8_t { None, Back, Next };

// The rules shared by the group and the service lists: the cursor wraps around, Enter
// toggles the row under it, Tab and BackTab cycle List, Back, Next.
template <typename Selection>
ListStepCommand manage_list_step_event(std::vector<Selection>& rows, std::size_t& cursor,
                                       ListStepFocus& focus, const Action& action) {
  switch (action.kind) {
    case ActionKind::Up:
      if (focus == ListStepFocus::List && !rows.empty()) {
        cursor = cursor == 0 ? rows.size() - 1 : cursor - 1;
      }
      return ListStepCommand::None;
    case ActionKind::Down:
      if (focus == ListStepFocus::List && !rows.empty()) cursor = (cursor + 1) % rows.size();
      return ListStepCommand::None;
    case ActionKind::Enter:
      if (focus == ListStepFocus::BackButton) return ListStepCommand::Back;
      if (focus == ListStepFocus::NextButton) return ListStepCommand::Next;
      if (cursor < rows.size()) rows[cursor].selected = !rows[cursor].selected;
      return ListStepCommand::None;
    case ActionKind::Tab:
      focus = focus == ListStepFocus::List         ? ListStepFocus::BackButton
              : focus == ListStepFocus::BackButton ? ListStepFocus::NextButton
                                                   : ListStepFocus::List;
      return ListStepCommand::None;
    case ActionKind::BackTab:
      focus = focus == ListStepFocus::List         ? ListStepFocus::NextButton
              : focus == ListStepFocus::NextButton ? ListStepFocus::BackButton
                                                   : ListStepFocus::List;
      return ListStepCommand::None;
    default:
      return ListStepCommand::None;
  }
}

}  // namespace verdrift::app::discovery_screen
