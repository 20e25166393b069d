/*
 * Decides whether the earliest environment's version names the head of the default branch. The
 * version is first tried as a possibly shortened commit id against the full id, then compared
 * whole with the short id.
 */
#include "services/commit_diff/qa_is_newest.hpp"

#include <algorithm>
#include <string_view>

namespace verdrift::services::commit_diff {

namespace {

// Git's default abbreviation: shorter hex strings are too likely to be something else.
constexpr std::size_t kShortestCommitId = 7;

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool looks_like_commit_id(std::string_view version) {
  return version.size() >= kShortestCommitId &&
         std::all_of(version.begin(), version.end(), is_hex_digit);
}

// The size check must come first, because std::equal reads as many characters of text as prefix
// has.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return prefix.size() <= text.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return ascii_lower(a) == ascii_lower(b); });
}

}  // namespace

bool qa_is_newest(const CommitDiff& diff) {
  const std::string_view earliest = earliest_version(diff);
  // "A1B2C3D" matches an id starting with "a1b2c3d". A version of digits alone, such as
  // "20240115", also passes as a commit id; if it is no prefix, it still reaches the exact
  // comparison below.
  if (looks_like_commit_id(earliest) &&
      starts_with_ignoring_case(diff.default_branch_id, earliest)) {
    return true;
  }
  return earliest == diff.default_branch_hash;
}

}  // namespace verdrift::services::commit_diff
