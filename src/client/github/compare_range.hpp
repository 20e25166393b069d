#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/common/compare_cap.hpp"
#include "client/github/github_client_error.hpp"
#include "client/github/github_contracts.hpp"
#include "net/http_client.hpp"

namespace verdrift::client::github {

// Reads one comparison whole. GitHub's compare answer holds at most 250 commits; when its
// `total_commits` says the range is larger, the range is read again page by page from the
// first page (oldest commits first) and the pages replace the first answer, so nothing is
// counted twice. A range larger than kMaxCommits is cut there; pages that cannot be read
// leave the first answer; a link to a page already read ends the paging; each cut is logged
// and shown by cut(). A commit listed twice is kept once.
class CompareRange {
 public:
  static constexpr std::size_t kMaxCommits = kMaxCompareCommits;
  static constexpr std::size_t kPageSize = 100;

  explicit CompareRange(net::HttpRequest compare_request);

  // The request to send next; nothing once the range is complete (or has failed).
  [[nodiscard]] const std::optional<net::HttpRequest>& next() const { return next_; }

  // Takes the answer to next(). A failure of the first answer (logged) ends the range.
  tl::expected<void, GithubFailure> take(const net::HttpResult& answer);

  // Whether the range read holds fewer commits than the host counted.
  [[nodiscard]] bool cut() const { return cut_; }

  // The range read, once next() is empty.
  CommitsContract take_result() { return std::move(range_); }

 private:
  tl::expected<void, GithubFailure> take_first(const net::HttpResult& answer);
  tl::expected<void, GithubFailure> take_page(const net::HttpResult& answer);
  tl::expected<void, GithubFailure> keep_first_answer();

  std::optional<net::HttpRequest> next_;
  CommitsContract range_;
  std::vector<CommitContract> first_answer_;
  // The pages read (URL and query) and the commits kept from them.
  std::set<std::string> read_pages_;
  std::set<std::string> listed_;
  bool paging_ = false;
  std::size_t pages_ = 0;
  bool cut_ = false;
};

}  // namespace verdrift::client::github
