#pragma once

#include <vector>

#include "app/verdrift_app/model/answers.hpp"
#include "tui/text.hpp"

namespace verdrift::app::main_screen {

// What follows a service's name in the list once its answer is held: " 3" pending ("3+" when
// the range was cut), "⚠" QA behind main, "↺" rollback, "✗" failed.
std::vector<tui::Span> mark_spans(const model::Answer& answer);

}  // namespace verdrift::app::main_screen
