/*
 * Holds the screens' shared state and carries it through a comparison: ask marks the service as
 * awaited, then answer_retrieved clears the mark, stores the result and shows that same stored
 * object. Screens stack over a main window that pop never removes.
 */
#include "app/verdrift_app/model/app_model.hpp"

#include <algorithm>
#include <utility>

namespace verdrift::app::model {

// overview_ is declared after answers_ and now_, so both are constructed before it receives them;
// the parameter now has been moved from by then.
AppModel::AppModel(std::vector<services::Service> services,
                   std::shared_ptr<const services::commit_diff::CommitDiffService> commit_diff,
                   const AsyncTaskEventSender& sender,
                   std::function<common::WallClock::time_point()> now)
    : services_(std::move(services)),
      now_(std::move(now)),
      overview_(std::move(commit_diff), sender, answers_, now_) {}

void AppModel::replace_services(std::vector<services::Service> services) {
  services_ = std::move(services);
}

bool AppModel::configured(const services::Service& service) const {
  return std::any_of(services_.begin(), services_.end(), [&](const services::Service& listed) {
    return services::equals(listed, service);
  });
}

void AppModel::ask(const services::Service& service) {
  asking_ = service;
  // The highlight goes back to the list while the answer is awaited.
  if (shown_) {
    shown_->commit = 0;
    shown_->diff_focused = false;
  }
}

void AppModel::answer_retrieved(
    const services::Service& service,
    services::commit_diff::CommitDiffResult<services::commit_diff::CommitDiff> result) {
  asking_.reset();
  show(service, answers_.record(service, std::move(result), now_()));
}

void AppModel::show(const services::Service& service, std::shared_ptr<const Answer> answer) {
  ShownAnswer shown{service, std::move(answer)};
  // Three steps give index 2, the last; a failed or absent answer has no diff, and step stays 0.
  if (const auto* diff = shown.diff()) {
    shown.step = services::commit_diff::step_count(*diff) - 1;
  }
  shown_ = std::move(shown);
}

void AppModel::open_overview(const std::vector<services::Service>& listed) {
  overview_.open(listed);
  push(Screen::Overview);
}

void AppModel::pop() {
  // top() reads the back of the stack, so it must not become empty.
  if (stack_.size() > 1) stack_.pop_back();
}

}  // namespace verdrift::app::model
