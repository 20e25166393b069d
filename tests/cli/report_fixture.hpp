#pragma once

#include <string>
#include <vector>

#include "cli/report_entry.hpp"

namespace verdrift::cli::testing {

using services::commit_diff::CommitDiff;
using services::commit_diff::CommitDiffError;
using services::commit_diff::CommitDiffItem;

inline CommitDiffItem item(std::string title, std::string author, std::string short_id) {
  return {short_id + "0000", std::move(title), std::move(author), short_id, {}};
}

// Two services that compared well (one with commits of every group, QA behind the default
// branch; one with nothing pending) and one that failed.
inline std::vector<ReportEntry> sample_entries() {
  return {
      {"billing", CommitDiff{"billing",
                             "c3d4e5f6",
                             "9f8e7d6c",
                             "0000beef",
                             "0000beef5b4a39281706f5e4d3c2b1a098765432",
                             {item("feat(vat): add rounding rules", "Dana Ruiz", "c3d4e5f6"),
                              item("Merge branch 'topic'", "Merge Bot", "aa552956"),
                              item("fix: keep cents", "Lee", "11aa22bb")}}},
      {"ledger", CommitDiff{"ledger", "abc", "abc", "abc", "", {}}},
      {"Orders",
       tl::unexpected(CommitDiffError::github(client::github::GithubClientError::Generic))},
  };
}

// Text as a hostile host or configuration could send it: escape sequences, BEL, CR, a line
// feed, bytes that are not UTF-8, and Markdown/HTML metacharacters.
inline const std::string kHostileTitle = "\x1b]0;pwned\x07 # `rm` <b>[x](y)</b> *a_b*\r\nmore";
inline const std::string kHostileName = "\x1b[2J#evil\xff";

// A title that hides or reorders its text: a right-to-left override with its pop, a zero-width
// space, a byte order mark, isolates, a line separator, directional marks, tag characters
// spelling "hi", and an emoji family whose joiner belongs.
inline const std::string kDisguisedTitle =
    "\u202Etxt.exe\u202C \u200Bpay\uFEFF \U0001F468\u200D\U0001F469 \u2066x\u2069\u2028end "
    "\u200Eltr\u200F\u061C \U000E0068\U000E0069";
// What the text shows of it: each hidden character as U+FFFD, the family kept.
inline const std::string kDisguisedTitleShown =
    "\uFFFDtxt.exe\uFFFD \uFFFDpay\uFFFD \U0001F468\u200D\U0001F469 \uFFFDx\uFFFD\uFFFDend "
    "\uFFFDltr\uFFFD\uFFFD \uFFFD\uFFFD";

}  // namespace verdrift::cli::testing
