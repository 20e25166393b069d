#pragma once

#include <vector>

#include "app/action.hpp"
#include "app/app_dependencies.hpp"
#include "app/async_task_event_sender.hpp"
#include "app/async_task_result.hpp"
#include "app/verdrift_app/states/scrolling_popup_state.hpp"
#include "service/service.hpp"

namespace verdrift::app {

// The root of the program's state: routes key actions and background results, and tells
// the main loop when to stop. Lives on the main loop's thread only.
class VerdriftApp {
 public:
  // `terminal_size` bounds the About popup's scrolling; tests hand in a fixed size.
  VerdriftApp(AppDependencies dependencies, std::vector<service::Service> services,
              AsyncTaskEventSender sender,
              states::TerminalSizeQuery terminal_size = states::terminal_size_query());

  bool should_quit() const { return should_quit_; }
  const std::vector<service::Service>& services() const { return services_; }
  const states::ScrollingPopupState& about_popup() const { return about_popup_; }

  // One key action; runs to completion before the next event.
  void manage_event(const Action& action);
  // Keys while the About popup is open: scrolling, and F1 or Esc to close it.
  void manage_about_popup_event(const Action& action);
  // One background result; results bypass the key routing.
  void manage_async_task_result(AsyncTaskResult result);

 private:
  AppDependencies dependencies_;
  std::vector<service::Service> services_;
  AsyncTaskEventSender sender_;
  states::ScrollingPopupState about_popup_;
  bool should_quit_ = false;
};

}  // namespace verdrift::app
