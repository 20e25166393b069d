#include "cli/json_report.hpp"

#include <nlohmann/json.hpp>

#include "services/commit_diff/diff_log.hpp"
#include "services/commit_diff/qa_is_newest.hpp"

namespace verdrift::cli {

namespace {

using Json = nlohmann::ordered_json;

Json diff_object(const std::string& name, const services::commit_diff::CommitDiff& diff) {
  Json commits = Json::array();
  for (const auto& item : diff.items) {
    commits.push_back(Json{{"id", item.id},
                           {"short_id", item.short_id},
                           {"title", item.title},
                           {"author", item.author_name}});
  }
  Json object{{"name", name},
              {"qa", diff.qa_hash},
              {"production", diff.prod_hash},
              {"main", diff.default_branch_hash},
              {"behind_main", !services::commit_diff::qa_is_newest(diff)},
              {"production_ahead_by", diff.production_ahead_by},
              {"complete", !diff.incomplete_range}};
  if (const auto& range = diff.incomplete_range) {
    object["total_commits"] = range->total ? Json(*range->total) : Json(nullptr);
  }
  object["commits"] = std::move(commits);
  return object;
}

}  // namespace

std::string format_json_report(std::span<const ReportEntry> entries) {
  Json report = Json::array();
  for (const ReportEntry& entry : entries) {
    if (entry.result) {
      report.push_back(diff_object(entry.name, *entry.result));
    } else {
      report.push_back(Json{{"name", entry.name},
                            {"error", std::string(services::commit_diff::commit_diff_error_summary(
                                          entry.result.error()))}});
    }
  }
  return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace verdrift::cli
