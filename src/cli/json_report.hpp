#pragma once

#include <span>
#include <string>

#include "cli/report_entry.hpp"

namespace verdrift::cli {

// A JSON array with one object per service, in order: name, qa, production, main,
// behind_main, production_ahead_by, complete (with total_commits, null when the host gave
// none, when false) and commits (id, short_id, title, author), or name and error for a
// failed one. Host text goes out exactly as it came, escaped as JSON needs; bytes that are not
// UTF-8 become U+FFFD. Indented by two spaces, with a final line feed.
std::string format_json_report(std::span<const ReportEntry> entries);

}  // namespace verdrift::cli
