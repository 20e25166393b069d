#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "app/verdrift_app/common/retrieved_at.hpp"
#include "services/commit_diff/commit_diff.hpp"
#include "services/commit_diff/commit_diff_retrieval.hpp"
#include "services/service.hpp"

namespace verdrift::app::model {

// One comparison's outcome for one service and when it came. Never changed once held: a
// newer answer replaces it in the store, while a view that shows this one keeps it whole, its
// time with it.
struct Answer {
  services::commit_diff::CommitDiffResult<services::commit_diff::CommitDiff> result;
  common::WallClock::time_point retrieved_at;

  [[nodiscard]] const services::commit_diff::CommitDiff* diff() const {
    return result ? &*result : nullptr;
  }
};

// The last answer per service, whoever asked (the main window or the overview): the main
// window's panels, the list's marks, the overview's rows and the copies all read it here.
class Answers {
 public:
  // Holds `result` as the answer of `service`, replacing the one held before.
  std::shared_ptr<const Answer> record(
      const services::Service& service,
      services::commit_diff::CommitDiffResult<services::commit_diff::CommitDiff> result,
      common::WallClock::time_point at);
  // The answer held for `service` (matched with services::equals), if any.
  [[nodiscard]] const Answer* find(const services::Service& service) const;
  [[nodiscard]] std::shared_ptr<const Answer> share(const services::Service& service) const;

 private:
  struct Held {
    services::Service service;
    std::shared_ptr<const Answer> answer;
  };
  // By name: one answer per name, so a service changed in the file replaces its old answer.
  std::unordered_map<std::string, Held> held_;
};

}  // namespace verdrift::app::model
