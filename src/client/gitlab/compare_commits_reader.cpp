#include "client/gitlab/compare_commits_reader.hpp"

#include <utility>

#include "client/common/api_session.hpp"
#include "client/common/compare_cap.hpp"
#include "client/gitlab/gitlab_decode.hpp"
#include "logging/log.hpp"

namespace verdrift::client::gitlab {

namespace {

constexpr const char* kTarget = "client::gitlab";
constexpr const char* kListNotFollowed =
    "the list of commits could not be followed as the answer arrived";

}  // namespace

CompareCommitsReader::CompareCommitsReader(std::size_t max_kept_bytes)
    : stream_("commits", kMaxCompareCommits, max_kept_bytes,
              [this](std::string_view text) { take_commit(text); }) {}

bool CompareCommitsReader::feed(std::string_view piece) { return stream_.feed(piece) && !error_; }

void CompareCommitsReader::take_commit(std::string_view text) {
  if (error_) return;
  auto commit = decode_commit(text);
  if (!commit) {
    error_ = "commit " + std::to_string(commits_.size() + 1) + " of the list: " + commit.error();
    return;
  }
  commits_.push_back(std::move(*commit));
}

tl::expected<CommitsContract, GitlabFailure> CompareCommitsReader::read(
    const net::HttpResult& answer) {
  if (!answer) return read_answer<GitlabClientError>(answer, decode_commits, kTarget);
  // What was kept of the body, the list left empty, is checked as the whole body would be.
  const net::HttpResult kept = net::HttpResponse{
      answer->status, stream_.skeleton(), answer->headers, answer->url, answer->answered_url};
  auto compare = read_answer<GitlabClientError>(
      kept,
      [this](std::string_view body) -> Decoded<CommitsContract> {
        if (error_) return tl::unexpected(*error_);
        if (stream_.state() == JsonListStream::State::Failed) {
          return tl::unexpected(stream_.failure());
        }
        auto decoded = decode_commits(body);
        // The decoder must see the list exactly where the stream took it out: anything else
        // would let one of them miss commits the other read.
        if (decoded &&
            (stream_.state() == JsonListStream::State::Reading || !decoded->commits.empty())) {
          return tl::unexpected(std::string(kListNotFollowed));
        }
        return decoded;
      },
      kTarget);
  if (!compare) return compare;
  compare->commits = std::move(commits_);
  compare->cut = stream_.state() == JsonListStream::State::CapPassed;
  if (compare->cut) {
    VERDRIFT_LOG_WARN(kTarget, "Comparison cut after {} commits", compare->commits.size());
  }
  return compare;
}

}  // namespace verdrift::client::gitlab
