/*
 * Turns a CommitDiff, or the error that took its place, into plain text. build_step_log writes one
 * step from the view that step_of gives it, and the two larger builders decide which steps to pass
 * to it. On the failure side, commit_diff_error_message picks a fixed sentence by the kind of
 * error, and the summary, the line and the failure log extend that sentence. Nothing here keeps
 * state or changes its input.
 */
#include "services/commit_diff/diff_log.hpp"

#include <type_traits>
#include <variant>

#include "services/commit_diff/diff_warnings.hpp"

namespace verdrift::services::commit_diff {

std::string build_step_log(const CommitDiff& diff, std::size_t step) {
  const StepView view = step_of(diff, step);
  std::string log;
  log.append("Service: ").append(diff.service_name).append("\n");
  log.append(view.from).append(": ").append(view.from_version).append("\n");
  log.append(view.to).append(": ").append(view.to_version).append("\n");
  // Zero means the later environment has nothing the earlier one lacks, so the warning line is
  // left out.
  if (view.to_ahead_by > 0) {
    log.append(rollback_text(view.to_ahead_by, view.from, view.to)).append(".\n");
  }
  // Without a list of environments the title is fixed; otherwise it takes its names from the view.
  if (diff.environments.empty()) {
    log.append("Commits in QA not released in production:\n");
  } else {
    log.append("Commits in ").append(view.from).append(" not released in ");
    log.append(view.to).append(":\n");
  }
  for (const auto& item : view.items) {
    log.append("[").append(item.author_name).append("] - ").append(title_line(item.title));
    log.append(" (").append(item.short_id).append(")\n");
  }
  if (view.incomplete_range) {
    log.append("(incomplete: ")
        .append(commits_listed_text(*view.incomplete_range))
        .append(" listed)\n");
  }
  return log;
}

std::string_view title_line(std::string_view title) {
  const std::size_t end = title.find('\n');
  std::string_view line = title.substr(0, end);
  // Without a newline, substr gets npos and returns the whole title, and a trailing carriage
  // return stays. For "Fix login\r\n\r\nDetails" the newline is at 10, so the line is first 10
  // characters, then the 9 of "Fix login".
  if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

std::string build_commit_diff_log(const CommitDiff& diff) {
  // The subtraction is unsigned, so step_count must be at least 1 here.
  return build_step_log(diff, step_count(diff) - 1);
}

std::string build_pipeline_log(const CommitDiff& diff) {
  std::string log;
  for (std::size_t step = 0; step < step_count(diff); ++step) {
    // Each step's log already ends in a newline, so one more makes the blank line.
    if (step > 0) log.push_back('\n');
    log += build_step_log(diff, step);
  }
  return log;
}

std::string_view commit_diff_error_message(const CommitDiffError& error) {
  using client::github::GithubClientError;
  using client::gitlab::GitlabClientError;
  // The returned views point at string literals, so they stay valid after the error is gone. The
  // last branch takes whatever is neither a GitLab nor a GitHub error.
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
  // A reason with an empty diagnosis adds nothing, so the summary does not end in a bare dash.
  if (error.reason && !error.reason->diagnosis.empty()) {
    summary += " \u2014 " + error.reason->diagnosis;
  }
  return summary;
}

std::string commit_diff_error_line(const CommitDiffError& error) {
  std::string line(commit_diff_error_message(error));
  if (error.reason) line += " \u2014 " + error.reason->line();
  return line;
}

std::string build_failure_log(std::string_view service_name, const CommitDiffError& error) {
  std::string log = "Service: ";
  log.append(service_name).append("\nError: ").append(commit_diff_error_line(error));
  log.push_back('\n');
  return log;
}

}  // namespace verdrift::services::commit_diff
