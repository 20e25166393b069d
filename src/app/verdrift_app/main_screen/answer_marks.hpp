#pragma once

#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <unordered_map>
#include <vector>

#include "app/verdrift_app/common/retrieved_at.hpp"
#include "services/commit_diff/commit_diff.hpp"
#include "services/commit_diff/commit_diff_error.hpp"
#include "tui/text.hpp"

namespace verdrift::app::main_screen {

// The last answer held for a service, boiled down to what the services list shows beside its
// name, and when it came.
struct AnswerMark {
  bool failed = false;
  // Commits listed as pending; with `more`, the range was cut and holds at least that many.
  std::size_t pending = 0;
  bool more = false;
  bool behind_main = false;
  bool rollback = false;
  common::WallClock::time_point retrieved_at;
};

// The answers held per service name, from the main window's retrievals and the overview's,
// kept as marks only (a difference itself can be large).
class AnswerMarks {
 public:
  void record(const std::string& service_name,
              const tl::expected<services::commit_diff::CommitDiff,
                                 services::commit_diff::CommitDiffError>& result,
              common::WallClock::time_point at);
  [[nodiscard]] const AnswerMark* find(const std::string& service_name) const;

 private:
  std::unordered_map<std::string, AnswerMark> marks_;
};

// What follows the name in the list: " 3" pending, "⚠" behind main, "↺" rollback, "✗" failed.
std::vector<tui::Span> mark_spans(const AnswerMark& mark);

}  // namespace verdrift::app::main_screen
