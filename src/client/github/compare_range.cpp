#include "client/github/compare_range.hpp"

#include <iterator>
#include <string>
#include <utility>

#include "client/common/decode_response.hpp"
#include "client/common/paged_listing.hpp"
#include "client/github/github_decode.hpp"
#include "logging/log.hpp"
#include "net/request_url.hpp"

namespace verdrift::client::github {

namespace {

constexpr const char* kTarget = "client::github";
// Pages needed for kMaxCommits, and one more for a host that sends short pages.
constexpr std::size_t kMaxPages = CompareRange::kMaxCommits / CompareRange::kPageSize + 1;

tl::unexpected<GithubFailure> failed(FailureReason reason) {
  return tl::unexpected(GithubFailure{GithubClientError::Generic, std::move(reason)});
}

}  // namespace

CompareRange::CompareRange(net::HttpRequest compare_request) : next_(std::move(compare_request)) {}

tl::expected<void, GithubFailure> CompareRange::take(const net::HttpResult& answer) {
  auto taken = paging_ ? take_page(answer) : take_first(answer);
  if (!taken) next_.reset();
  return taken;
}

tl::expected<void, GithubFailure> CompareRange::take_first(const net::HttpResult& answer) {
  auto decoded = decode_response(answer, decode_commits, kTarget);
  if (!decoded) return failed(std::move(decoded.error()));
  range_ = std::move(*decoded);
  if (!range_.total_commits || *range_.total_commits <= range_.commits.size()) {
    next_.reset();
    return {};
  }
  paging_ = true;
  first_answer_ = std::exchange(range_.commits, {});
  next_->query = {{"per_page", std::to_string(kPageSize)}, {"page", "1"}};
  return {};
}

tl::expected<void, GithubFailure> CompareRange::take_page(const net::HttpResult& answer) {
  auto decoded = decode_response(answer, decode_commits, kTarget);
  if (!decoded) return keep_first_answer();
  ++pages_;
  read_pages_.insert(net::url_with_query(next_->url, next_->query));
  bool over_cap = false;
  for (auto& commit : decoded->commits) {
    if (range_.commits.size() == kMaxCommits) {
      over_cap = true;
      break;
    }
    // A host that lists a commit on two pages must not make it count twice.
    if (listed_.insert(commit.sha).second) range_.commits.push_back(std::move(commit));
  }

  auto following = next_page_by_link(*next_, *answer);
  if (!following) {
    VERDRIFT_LOG_ERROR(kTarget, "{}", following.error());
    return keep_first_answer();
  }
  // A link back to a page already read would list it again and again.
  const bool loops = following->has_value() && read_pages_.contains(net::url_with_query(
                                                   (*following)->url, (*following)->query));
  if (loops) {
    VERDRIFT_LOG_WARN(kTarget, "The next comparison page is one already read; paging stops");
    following->reset();
  }
  const bool more = following->has_value();
  const bool at_cap =
      over_cap || (more && (range_.commits.size() == kMaxCommits || pages_ == kMaxPages));
  // A host that pages short (or not at all) must not pass for a whole range either.
  const bool short_range = !more && range_.commits.size() < range_.total_commits.value_or(0);
  if (at_cap || short_range || loops) {
    cut_ = true;
    VERDRIFT_LOG_WARN(kTarget, "Comparison cut after {} of {} commits", range_.commits.size(),
                      range_.total_commits.value_or(0));
  }
  if (at_cap) {
    next_.reset();
  } else {
    next_ = std::move(*following);
  }
  return {};
}

// Pages the host cannot serve (older hosts, a broken page) leave the first answer, marked as
// cut, rather than no comparison at all.
tl::expected<void, GithubFailure> CompareRange::keep_first_answer() {
  range_.commits = std::move(first_answer_);
  cut_ = true;
  VERDRIFT_LOG_WARN(kTarget, "Comparison pages could not be read; showing {} of {} commits",
                    range_.commits.size(), range_.total_commits.value_or(0));
  next_.reset();
  return {};
}

}  // namespace verdrift::client::github
