#include "app/verdrift_app/verdrift_app.hpp"

#include <utility>

namespace verdrift::app {

VerdriftApp::VerdriftApp(AppDependencies dependencies, std::vector<service::Service> services,
                         AsyncTaskEventSender sender)
    : dependencies_(std::move(dependencies)),
      services_(std::move(services)),
      sender_(std::move(sender)) {}

void VerdriftApp::manage_event(const Action& action) {
  if (action == Action::Esc) {
    should_quit_ = true;
  }
}

void VerdriftApp::manage_async_task_result(AsyncTaskResult result) {
  // Every result belongs to a screen below this one; none of them is shown yet.
  (void)result;
}

}  // namespace verdrift::app
