#pragma once

#include <vector>

#include "app/action.hpp"
#include "app/app_dependencies.hpp"
#include "app/async_task_event_sender.hpp"
#include "app/async_task_result.hpp"
#include "service/service.hpp"

namespace verdrift::app {

// The root of the program's state: routes key actions and background results, and tells
// the main loop when to stop. Lives on the main loop's thread only.
class VerdriftApp {
 public:
  VerdriftApp(AppDependencies dependencies, std::vector<service::Service> services,
              AsyncTaskEventSender sender);

  bool should_quit() const { return should_quit_; }
  const std::vector<service::Service>& services() const { return services_; }

  // One key action; runs to completion before the next event.
  void manage_event(const Action& action);
  // One background result; results bypass the key routing.
  void manage_async_task_result(AsyncTaskResult result);

 private:
  AppDependencies dependencies_;
  std::vector<service::Service> services_;
  AsyncTaskEventSender sender_;
  bool should_quit_ = false;
};

}  // namespace verdrift::app
