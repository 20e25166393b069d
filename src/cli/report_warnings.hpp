#pragma once

#include <string>
#include <vector>

#include "services/commit_diff/commit_diff.hpp"

namespace verdrift::cli {

// What standard error says of a compared service beside the report, step by step, earliest
// first: "incomplete: N of M commits listed" for a range read in part and the rollback
// sentence when the later environment runs commits the earlier lacks. A pipeline's incomplete
// lines name their step ("incomplete (qa to staging): ..."); the rollback sentence names both
// environments anyway. Environment names are as configured: the caller makes them visible.
std::vector<std::string> report_warnings(const services::commit_diff::CommitDiff& diff);

}  // namespace verdrift::cli
