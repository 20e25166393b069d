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
// "(incomplete: N of M commits listed)" when the items are only part of the range. An item
// shows the first line of its title only, so that no title can add lines. QA and
// Production alone keep their title line "Commits in QA not released in production:".
// Nothing is trimmed or escaped here; whoever prints or copies it makes it visible
// (tui/visible_text.hpp).
std::string build_step_log(const CommitDiff& diff, std::size_t step);

// The log of the last step: QA and Production's for a service without a pipeline.
std::string build_commit_diff_log(const CommitDiff& diff);

// Every step's log, earliest first, one blank line between them.
std::string build_pipeline_log(const CommitDiff& diff);

// The first line of a commit title, without the carriage return of a CRLF ending. A GitHub
// title is the whole message; the rest of it belongs to the commit's details.
std::string_view title_line(std::string_view title);

// What the error popup says about a failed retrieval.
std::string_view commit_diff_error_message(const CommitDiffError& error);

// The message in one line where there is no room for the reason's details (overview rows,
// reports): the message, and the diagnosis after a dash when the client made one (a rate
// limit, a rejected token).
std::string commit_diff_error_summary(const CommitDiffError& error);

// The message with the whole reason after a dash (the environment, the diagnosis, the HTTP
// status or the transport's error, and the URL), where the failure is all there is to show of
// a service: a report, a copied log.
std::string commit_diff_error_line(const CommitDiffError& error);

// What a copied log holds for a service whose comparison failed: "Service: name" and
// "Error: " with the error's line.
std::string build_failure_log(std::string_view service_name, const CommitDiffError& error);

}  // namespace verdrift::services::commit_diff
