#include "app/verdrift_app/main_screen/answer_marks.hpp"

#include "app/verdrift_app/common/styles.hpp"
#include "services/commit_diff/diff_warnings.hpp"
#include "services/commit_diff/qa_is_newest.hpp"

namespace verdrift::app::main_screen {

void AnswerMarks::record(const std::string& service_name,
                         const tl::expected<services::commit_diff::CommitDiff,
                                            services::commit_diff::CommitDiffError>& result,
                         common::WallClock::time_point at) {
  AnswerMark mark;
  mark.retrieved_at = at;
  if (!result) {
    mark.failed = true;
  } else {
    mark.pending = result->items.size();
    mark.more = result->incomplete_range.has_value();
    mark.behind_main = !services::commit_diff::qa_is_newest(*result);
    mark.rollback = services::commit_diff::rolls_back(*result);
  }
  marks_.insert_or_assign(service_name, mark);
}

const AnswerMark* AnswerMarks::find(const std::string& service_name) const {
  const auto found = marks_.find(service_name);
  return found == marks_.end() ? nullptr : &found->second;
}

std::vector<tui::Span> mark_spans(const AnswerMark& mark) {
  using tui::NamedColor;
  std::vector<tui::Span> spans;
  if (mark.failed) {
    spans.emplace_back(" \u2717", common::bold(NamedColor::LightRed));
    return spans;
  }
  std::string count = " " + std::to_string(mark.pending);
  if (mark.more) count += "+";
  spans.emplace_back(std::move(count),
                     common::fg(mark.pending > 0 ? NamedColor::LightGreen : NamedColor::DarkGray));
  if (mark.behind_main) spans.emplace_back(" \u26A0", common::bold(NamedColor::LightYellow));
  if (mark.rollback) spans.emplace_back(" \u21BA", common::bold(NamedColor::LightRed));
  return spans;
}

}  // namespace verdrift::app::main_screen
