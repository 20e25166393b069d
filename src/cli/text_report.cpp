/*
 * Joins the logs of the compared services into one text, which stays empty when every service
 * failed.
 */
#include "cli/text_report.hpp"

#include "services/commit_diff/diff_log.hpp"
#include "tui/visible_text.hpp"

namespace verdrift::cli {

std::string format_text_report(std::span<const ReportEntry> entries) {
  std::string out;
  for (const ReportEntry& entry : entries) {
    if (!entry.result) continue;
    // Tests the output and not the index, so failed services at the front leave no blank line.
    if (!out.empty()) out.push_back('\n');
    out += tui::visible_text(services::commit_diff::build_pipeline_log(*entry.result),
                             tui::LineFeeds::Keep);
  }
  return out;
}

}  // namespace verdrift::cli
