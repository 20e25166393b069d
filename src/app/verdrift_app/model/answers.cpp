/*
 * Keeps one shared, immutable answer per service name and hands it out only for a service equal to
 * the one it was recorded for.
 */
#include "app/verdrift_app/model/answers.hpp"

#include <utility>

namespace verdrift::app::model {

std::shared_ptr<const Answer> Answers::record(
    const services::Service& service,
    services::commit_diff::CommitDiffResult<services::commit_diff::CommitDiff> result,
    common::WallClock::time_point at) {
  auto answer = std::make_shared<const Answer>(Answer{std::move(result), at});
  held_.insert_or_assign(service.name, Held{service, answer});
  return answer;
}

// The raw pointer lasts as long as the store or another holder keeps the answer; recording the
// same name again may end it.
const Answer* Answers::find(const services::Service& service) const { return share(service).get(); }

std::shared_ptr<const Answer> Answers::share(const services::Service& service) const {
  const auto found = held_.find(service.name);
  if (found == held_.end() || !services::equals(found->second.service, service)) return nullptr;
  return found->second.answer;
}

}  // namespace verdrift::app::model
