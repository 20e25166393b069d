#include "app/verdrift_app/verdrift_app.hpp"

#include <utility>

#include "app/verdrift_app/common/about_popup.hpp"

namespace verdrift::app {

VerdriftApp::VerdriftApp(AppDependencies dependencies, std::vector<service::Service> services,
                         AsyncTaskEventSender sender, states::TerminalSizeQuery terminal_size)
    : dependencies_(std::move(dependencies)),
      services_(std::move(services)),
      sender_(std::move(sender)),
      about_popup_(common::about_popup_lines(), std::move(terminal_size),
                   states::kAboutPopupHeightPercent) {}

void VerdriftApp::manage_event(const Action& action) {
  // The About popup takes every key while it is open.
  if (about_popup_.visible()) {
    manage_about_popup_event(action);
    return;
  }
  if (action == Action::Esc) {
    should_quit_ = true;
    return;
  }
  if (action == Action::F1) {
    about_popup_.open();
  }
}

void VerdriftApp::manage_about_popup_event(const Action& action) {
  switch (action.kind) {
    case ActionKind::Up:
      about_popup_.arrow_up();
      break;
    case ActionKind::Down:
      about_popup_.arrow_down();
      break;
    case ActionKind::PageUp:
      about_popup_.page_up();
      break;
    case ActionKind::PageDown:
      about_popup_.page_down();
      break;
    case ActionKind::F1:
    case ActionKind::Esc:
      about_popup_.close();
      break;
    default:
      break;
  }
}

void VerdriftApp::manage_async_task_result(AsyncTaskResult result) {
  // Every result belongs to a screen below this one; none of them is shown yet.
  (void)result;
}

}  // namespace verdrift::app
