#pragma once

#include <span>
#include <string>

#include "cli/report_entry.hpp"

namespace verdrift::cli {

// The diff log of every step of every service that was compared, as the clipboard gets it but
// with control characters other than line feeds shown as stand-ins; one blank line between
// steps and between services.
// Failed services are left out (their errors go to standard error).
std::string format_text_report(std::span<const ReportEntry> entries);

}  // namespace verdrift::cli
