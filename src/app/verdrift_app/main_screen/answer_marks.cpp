/*
 * Turns one held answer into the short coloured marks that follow a service's name. A failed
 * answer ends early with a lone cross. Otherwise the count comes first, and the warning and the
 * rollback are tested separately, so both can follow it.
 */
#include "app/verdrift_app/main_screen/answer_marks.hpp"

#include "app/verdrift_app/common/styles.hpp"
#include "services/commit_diff/diff_warnings.hpp"
#include "services/commit_diff/qa_is_newest.hpp"

namespace verdrift::app::main_screen {

std::vector<tui::Span> mark_spans(const model::Answer& answer) {
  using tui::NamedColor;
  std::vector<tui::Span> spans;
  const auto* diff = answer.diff();
  if (diff == nullptr) {
    spans.emplace_back(" \u2717", common::bold(NamedColor::LightRed));
    return spans;
  }
  const std::size_t pending = diff->items.size();
  // Zero is shown too, in dark gray; 3 items of a cut range give " 3+" in light green.
  std::string count = " " + std::to_string(pending);
  if (diff->incomplete_range) count += "+";
  spans.emplace_back(std::move(count),
                     common::fg(pending > 0 ? NamedColor::LightGreen : NamedColor::DarkGray));
  if (!services::commit_diff::qa_is_newest(*diff)) {
    spans.emplace_back(" \u26A0", common::bold(NamedColor::LightYellow));
  }
  if (services::commit_diff::rolls_back(*diff)) {
    spans.emplace_back(" \u21BA", common::bold(NamedColor::LightRed));
  }
  return spans;
}

}  // namespace verdrift::app::main_screen
