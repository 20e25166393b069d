#include "services/commit_diff/diff_log.hpp"

#include <type_traits>
#include <variant>

#include "services/commit_diff/diff_warnings.hpp"

namespace verdrift::services::commit_diff {

std::string build_commit_diff_log(const CommitDiff& diff) {
  std::string log;
  log.append("Service: ").append(diff.service_name).append("\n");
  log.append("QA: ").append(diff.qa_hash).append("\n");
  log.append("Production: ").append(diff.prod_hash).append("\n");
  if (diff.production_ahead_by > 0) {
    log.append(rollback_text(diff.production_ahead_by)).append(".\n");
  }
  log.append("Commits in QA not released in production:\n");
  for (const auto& item : diff.items) {
    log.append("[").append(item.author_name).append("] - ").append(item.title);
    log.append(" (").append(item.short_id).append(")\n");
  }
  if (diff.incomplete_range) {
    log.append("(incomplete: ")
        .append(commits_listed_text(*diff.incomplete_range))
        .append(" listed)\n");
  }
  return log;
}

std::string_view commit_diff_error_message(const CommitDiffError& error) {
  using client::github::GithubClientError;
  using client::gitlab::GitlabClientError;
  return std::visit(
      [](auto detail) -> std::string_view {
        using T = decltype(detail);
        if constexpr (std::is_same_v<T, GitlabClientError>) {
          return detail == GitlabClientError::AccessTokenNotPresent
                     ? "GITLAB_ACCESS_TOKEN not found"
                     : "Error when calling Gitlab!";
        } else if constexpr (std::is_same_v<T, GithubClientError>) {
          return detail == GithubClientError::AccessTokenNotPresent
                     ? "GITHUB_ACCESS_TOKEN not found"
                     : "Error when calling Github!";
        } else {
          return "Error when calling URL to get service deployed hashes!";
        }
      },
      error.detail);
}

std::string commit_diff_error_summary(const CommitDiffError& error) {
  std::string summary(commit_diff_error_message(error));
  if (error.reason && !error.reason->diagnosis.empty()) {
    summary += " \u2014 " + error.reason->diagnosis;
  }
  return summary;
}

}  // namespace verdrift::services::commit_diff
