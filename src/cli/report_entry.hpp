#pragma once

#include <string>

#include "services/commit_diff/commit_diff.hpp"
#include "services/commit_diff/commit_diff_service.hpp"

namespace verdrift::cli {

// One service of a report: its configured name and what its comparison gave.
struct ReportEntry {
  std::string name;
  services::commit_diff::CommitDiffResult<services::commit_diff::CommitDiff> result;
};

}  // namespace verdrift::cli
