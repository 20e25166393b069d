#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/common/json_list_stream.hpp"
#include "client/gitlab/gitlab_client_error.hpp"
#include "client/gitlab/gitlab_contracts.hpp"
#include "net/http_client.hpp"

namespace verdrift::client::gitlab {

// Reads a comparison answer as it arrives. GitLab lists the whole range, and every diff after
// it, in one unpaged body: each commit is decoded as soon as its text is complete, so no
// more than one commit's text is held at a time, the diffs are dropped as they come, and
// reading stops at kMaxCompareCommits, where the list is marked cut. A commit's text, and the
// text before the list, longer than kMaxKeptBytes fails the comparison, as does an answer
// whose list the stream and the decoder could read differently. One reader serves one
// request.
class CompareCommitsReader {
 public:
  static constexpr std::size_t kMaxKeptBytes = std::size_t{1} << 20U;

  explicit CompareCommitsReader(std::size_t max_kept_bytes = kMaxKeptBytes);
  CompareCommitsReader(const CompareCommitsReader&) = delete;
  CompareCommitsReader& operator=(const CompareCommitsReader&) = delete;
  CompareCommitsReader(CompareCommitsReader&&) = delete;
  CompareCommitsReader& operator=(CompareCommitsReader&&) = delete;
  ~CompareCommitsReader() = default;

  // Takes the next piece of the body (see net::HttpRequest::body_reader).
  bool feed(std::string_view piece);

  // The commits read, once the request is done; a failure is logged as the clients' are.
  tl::expected<CommitsContract, GitlabFailure> read(const net::HttpResult& answer);

 private:
  void take_commit(std::string_view text);

  std::vector<CommitContract> commits_;
  // Why the first commit that could not be decoded could not.
  std::optional<std::string> error_;
  JsonListStream stream_;
};

}  // namespace verdrift::client::gitlab
