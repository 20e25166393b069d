/*
 * Builds the whole report as one JSON tree, a diff object or an error object per entry, and turns
 * it into text once at the end. Json is the ordered variant, which writes keys in the order they
 * were first set, so the order of the assignments below is the order readers see. A diff whose
 * `environments` is empty keeps its two commits in qa_hash and prod_hash, and that emptiness
 * decides which keys a diff object gets.
 */
#include "cli/json_report.hpp"

#include <nlohmann/json.hpp>

#include "services/commit_diff/diff_log.hpp"
#include "services/commit_diff/qa_is_newest.hpp"
#include "services/service.hpp"

namespace verdrift::cli {

namespace {

using Json = nlohmann::ordered_json;
using services::commit_diff::CommitDiff;

Json commits_array(const std::vector<services::commit_diff::CommitDiffItem>& items) {
  Json commits = Json::array();
  for (const auto& item : items) {
    // A braced list of pairs that each begin with a string becomes a JSON object, not an array.
    commits.push_back(Json{{"id", item.id},
                           {"short_id", item.short_id},
                           {"title", item.title},
                           {"author", item.author_name}});
  }
  return commits;
}

// "complete", and the host's count of the whole range (null when it gave none) when not.
void add_completeness(Json& object,
                      const std::optional<services::commit_diff::IncompleteRange>& range) {
  object["complete"] = !range;
  // Both branches are wrapped in Json because the conditional needs one common type. A complete
  // range gets no total_commits key at all.
  if (range) object["total_commits"] = range->total ? Json(*range->total) : Json(nullptr);
}

Json environments_array(const CommitDiff& diff) {
  Json environments = Json::array();
  // Gives such a diff the same array as a pipeline, earliest environment first; the loop below
  // then adds nothing.
  if (diff.environments.empty()) {
    environments.push_back(Json{{"name", services::kQaName}, {"commit", diff.qa_hash}});
    environments.push_back(Json{{"name", services::kProductionName}, {"commit", diff.prod_hash}});
  }
  for (const auto& environment : diff.environments) {
    environments.push_back(Json{{"name", environment.name}, {"commit", environment.commit}});
  }
  return environments;
}

Json steps_array(const CommitDiff& diff) {
  Json steps = Json::array();
  for (std::size_t step = 0; step < services::commit_diff::step_count(diff); ++step) {
    const auto view = services::commit_diff::step_of(diff, step);
    Json object{{"from", view.from}, {"to", view.to}, {"commits", commits_array(view.items)}};
    add_completeness(object, view.incomplete_range);
    // Set after add_completeness so that the key follows complete and total_commits in the output.
    object["to_ahead_by"] = view.to_ahead_by;
    steps.push_back(std::move(object));
  }
  return steps;
}

Json diff_object(const std::string& name, const CommitDiff& diff) {
  Json object{{"name", name}};
  // The keys for QA and Production are written in two blocks because main and behind_main stand
  // between them.
  const bool qa_and_production = diff.environments.empty();
  if (qa_and_production) {
    object["qa"] = diff.qa_hash;
    object["production"] = diff.prod_hash;
  }
  object["main"] = diff.default_branch_hash;
  object["behind_main"] = !services::commit_diff::qa_is_newest(diff);
  if (qa_and_production) {
    object["production_ahead_by"] = diff.production_ahead_by;
    add_completeness(object, diff.incomplete_range);
    object["commits"] = commits_array(diff.items);
  }
  object["environments"] = environments_array(diff);
  object["steps"] = steps_array(diff);
  return object;
}

Json text_or_null(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

// "error" is the one-line summary; the keys after it say what failed and where, null where
// nothing is known (no request was made without a token, no answer came without a status).
Json error_object(const std::string& name, const services::commit_diff::CommitDiffError& error) {
  // All keys are set up front, so an error without a reason has the same shape as one with it. The
  // assignments below replace the nulls and leave the key order as it is.
  Json object{{"name", name},
              {"error", services::commit_diff::commit_diff_error_summary(error)},
              {"error_environment", nullptr},
              {"error_status", nullptr},
              {"error_url", nullptr},
              {"error_reason", nullptr}};
  if (const auto& reason = error.reason) {
    object["error_environment"] = text_or_null(reason->environment);
    object["error_status"] = reason->status ? Json(*reason->status) : Json(nullptr);
    object["error_url"] = text_or_null(reason->url);
    object["error_reason"] = reason->line();
  }
  return object;
}

}  // namespace

std::string format_json_report(std::span<const ReportEntry> entries) {
  Json report = Json::array();
  for (const ReportEntry& entry : entries) {
    if (entry.result) {
      report.push_back(diff_object(entry.name, *entry.result));
    } else {
      report.push_back(error_object(entry.name, entry.result.error()));
    }
  }
  return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace verdrift::cli
