#pragma once

#include <vector>

#include "app/action.hpp"
#include "app/app_dependencies.hpp"
#include "app/async_task_event_sender.hpp"
#include "app/async_task_result.hpp"
#include "app/preferences.hpp"
#include "app/verdrift_app/main_screen/main_screen.hpp"
#include "app/verdrift_app/states/scrolling_popup_state.hpp"
#include "services/service.hpp"

namespace verdrift::app {

// The root of the program's state: routes key actions and background results, and tells
// the main loop when to stop. Lives on the main loop's thread only.
class VerdriftApp {
 public:
  // `terminal_size` bounds the popups' scrolling; tests hand in a fixed size.
  VerdriftApp(const AppDependencies& dependencies, std::vector<services::Service> services,
              AsyncTaskEventSender sender, Preferences preferences,
              const states::TerminalSizeQuery& terminal_size);

  [[nodiscard]] bool should_quit() const { return should_quit_; }
  [[nodiscard]] const main_screen::MainScreen& main_screen() const { return main_screen_; }
  [[nodiscard]] const states::ScrollingPopupState& about_popup() const { return about_popup_; }

  // One key action; runs to completion before the next event.
  void manage_event(const Action& action);
  void manage_about_popup_event(const Action& action);
  // One background result; results bypass the key routing.
  void manage_async_task_result(AsyncTaskResult result);

 private:
  main_screen::MainScreen main_screen_;
  states::ScrollingPopupState about_popup_;
  bool should_quit_ = false;
};

}  // namespace verdrift::app
