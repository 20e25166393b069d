#pragma once

#include <span>
#include <string>

#include "cli/report_entry.hpp"

namespace verdrift::cli {

// A JSON array with one object per service, in order. A compared service has its name, main
// and behind_main (the earliest environment does not run main), its environments (name,
// commit; earliest first) and its steps between neighbours (from, to, commits, complete
// with total_commits when false, to_ahead_by). One of QA and Production alone also keeps,
// between name and environments, qa, production, production_ahead_by, complete
// (total_commits) and commits, which repeat its one step. A commit is id, short_id, title and
// author; total_commits is null when the host gave no count. A failed service has its name,
// error (the one-line summary), error_environment, error_status, error_url and error_reason
// (null when not known). Host text goes out exactly as it came, escaped as JSON needs; bytes that
// are not UTF-8 become U+FFFD. Indented by two spaces, with a final line feed.
std::string format_json_report(std::span<const ReportEntry> entries);

}  // namespace verdrift::cli
