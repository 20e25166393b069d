#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "services/commit_diff/commit_diff.hpp"
#include "services/commit_diff/commit_diff_error.hpp"

namespace verdrift::services::commit_diff {

// The plain-text log of one step (`step` below step_count(diff)), as it goes to the
// clipboard: "Service: name", each environment's commit ("<from>: <commit>", "<to>:
// <commit>"), the rollback warning when `to` runs commits `from` lacks, the title line
// "Commits in <from> not released in <to>:", "[author] - title (short id)" per item, and
// "(incomplete: N of M commits listed)" when the items are only part of the range. QA and
// Production alone keep their title line "Commits in QA not released in production:".
// Nothing is trimmed or escaped here; whoever prints or copies it makes it visible
// (tui/visible_text.hpp).
std::string build_step_log(const CommitDiff& diff, std::size_t step);

// The log of the last step: QA and Production's for a service without a pipeline.
std::string build_commit_diff_log(const CommitDiff& diff);

// Every step's log, earliest first, one blank line between them.
std::string build_pipeline_log(const CommitDiff& diff);

// What the error popup says about a failed retrieval.
std::string_view commit_diff_error_message(const CommitDiffError& error);

// The message in one line where there is no room for the reason's details (overview rows,
// reports): the message, and the diagnosis after a dash when the client made one (a rate
// limit, a rejected token).
std::string commit_diff_error_summary(const CommitDiffError& error);

}  // namespace verdrift::services::commit_diff
