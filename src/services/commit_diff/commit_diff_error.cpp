/*
 * Renders an error as text: the stream operator prints the debug string, which starts from the
 * variant name and puts the detail's name and any reason inside one pair of parentheses.
 */
#include "services/commit_diff/commit_diff_error.hpp"

#include <type_traits>

namespace verdrift::services::commit_diff {

std::string_view variant_name(const CommitDiffError& error) {
  return std::visit(
      [](auto detail) -> std::string_view {
        using T = decltype(detail);
        // Taking the detail by value leaves T without const or reference, so these comparisons
        // match the plain types.
        if constexpr (std::is_same_v<T, client::gitlab::GitlabClientError>) {
          return "Gitlab";
        } else if constexpr (std::is_same_v<T, client::github::GithubClientError>) {
          return "Github";
        } else {
          // Any alternative added to the variant lands here too unless it gets its own branch.
          return "ServiceDeployedVersion";
        }
      },
      error.detail);
}

std::string debug_string(const CommitDiffError& error) {
  std::string out(variant_name(error));
  out += '(';
  std::visit([&out](auto detail) { out += debug_name(detail); }, error.detail);
  if (error.reason) out += ": " + error.reason->line();
  out += ')';
  return out;
}

std::ostream& operator<<(std::ostream& out, const CommitDiffError& error) {
  return out << debug_string(error);
}

}  // namespace verdrift::services::commit_diff
