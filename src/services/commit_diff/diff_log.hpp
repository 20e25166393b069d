#pragma once

#include <string>
#include <string_view>

#include "services/commit_diff/commit_diff.hpp"
#include "services/commit_diff/commit_diff_error.hpp"

namespace verdrift::services::commit_diff {

// The plain-text log of a difference, as it goes to the clipboard: the service and both
// deployed commits, the rollback warning when Production runs commits QA lacks, a title
// line, "[author] - title (short id)" per item, and "(incomplete: N of M commits listed)"
// when the items are only part of the range. Nothing is trimmed or escaped here; whoever
// prints or copies it makes it visible (tui/visible_text.hpp).
std::string build_commit_diff_log(const CommitDiff& diff);

// What the error popup says about a failed retrieval.
std::string_view commit_diff_error_message(const CommitDiffError& error);

// The message in one line where there is no room for the reason's details (overview rows,
// reports): the message, and the diagnosis after a dash when the client made one (a rate
// limit, a rejected token).
std::string commit_diff_error_summary(const CommitDiffError& error);

}  // namespace verdrift::services::commit_diff
