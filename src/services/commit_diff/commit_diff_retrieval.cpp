/*
 * Runs one comparison as a state machine driven by queue callbacks. Each version answer fills its
 * slot, and the second to arrive starts the GitLab or GitHub comparison; that answer leaves the
 * commits and starts the default branch chain, whose head leads to the final assembly. On GitLab
 * the reverse comparison runs beside this path, so completion is tried from both ends and the
 * later one delivers. The callbacks capture `this` and share the members without locks, which
 * relies on the queue running them on one thread.
 */
#include "services/commit_diff/commit_diff_retrieval.hpp"

#include <algorithm>
#include <utility>
#include <variant>

#include "platform/browser.hpp"
#include "services/commit_diff/commit_adapter.hpp"
#include "services/commit_diff/commit_diff_item_builder.hpp"
#include "services/commit_diff/commit_filter.hpp"
#include "services/commit_diff/default_branch_chain.hpp"

namespace verdrift::services::commit_diff {

namespace {

using client::service_deployed_version::Environment;
using client::service_deployed_version::ServiceDeployedVersionClient;

// "v1.4.0-rc_1" passes; an empty string, "feature/x" and "1..2" do not. Two dots in a row are
// refused because the compare path itself separates the versions with dots.
bool plain_revision(std::string_view revision) {
  const auto allowed = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
           c == '_' || c == '-';
  };
  return !revision.empty() && revision.size() <= 255 &&
         std::all_of(revision.begin(), revision.end(), allowed) &&
         revision.find("..") == std::string_view::npos;
}

// A compare answer can be large: its body goes as soon as it is decoded.
void release_body(net::HttpResult& answer) {
  // Swapping with an empty temporary frees the buffer, whereas clear() may keep its capacity. A
  // failed answer has no body to free.
  if (answer) std::string().swap(answer->body);
}

}  // namespace

std::optional<std::string> gitlab_compare_page(std::string_view web_url, std::string_view from,
                                               std::string_view to) {
  if (!platform::is_openable_url(web_url) || !plain_revision(from) || !plain_revision(to))
    return std::nullopt;
  while (web_url.ends_with('/')) web_url.remove_suffix(1);
  // Trailing slashes are gone by now, so a project page ending in "/app//" with versions 1.4.0 and
  // 1.5.0 ends in "/app/-/compare/1.4.0...1.5.0".
  std::string url(web_url);
  url.append("/-/compare/").append(from).append("...").append(to);
  return url;
}

CommitDiffRetrieval::CommitDiffRetrieval(const CommitDiffClients& clients,
                                         services::Service service, net::RequestQueue& queue,
                                         OnResult on_result)
    : clients_(clients),
      service_(std::move(service)),
      queue_(queue),
      on_result_(std::move(on_result)) {}

void CommitDiffRetrieval::follow_up(net::HttpRequest request, net::RequestQueue::OnDone on_done) {
  queue_.submit(std::move(request), std::move(on_done), net::RequestQueue::Priority::FollowUp);
}

void CommitDiffRetrieval::start() {
  queue_.submit(ServiceDeployedVersionClient::version_request(service_.qa_url),
                [this](net::HttpResult&& answer) {
                  qa_ = ServiceDeployedVersionClient::read_version(std::move(answer),
                                                                   Environment::Qa);
                  versions_answered();
                });
  queue_.submit(ServiceDeployedVersionClient::version_request(service_.prod_url),
                [this](net::HttpResult&& answer) {
                  prod_ = ServiceDeployedVersionClient::read_version(std::move(answer),
                                                                     Environment::Production);
                  versions_answered();
                });
}

// Both versions are read even when one fails; QA's failure is the one reported.
void CommitDiffRetrieval::versions_answered() {
  // The outer optional says whether the answer has come, the inner result whether it holds a
  // version; hence the double dereference further on. The first callback returns here and the
  // second goes on, whichever order they arrive in.
  if (!qa_ || !prod_) return;
  if (!*qa_) return fail(CommitDiffError::service_deployed_version(qa_->error()));
  if (!*prod_) return fail(CommitDiffError::service_deployed_version(prod_->error()));
  std::visit(
      [this](const auto& repository) {
        using Repository = std::decay_t<decltype(repository)>;
        if constexpr (std::is_same_v<Repository, services::GitlabRepository>) {
          compare_gitlab(repository);
        } else {
          compare_github(repository);
        }
      },
      service_.repository);
}

void CommitDiffRetrieval::compare_gitlab(const services::GitlabRepository& repository) {
  const std::string project_id = std::to_string(repository.project_id);
  auto request =
      clients_.gitlab->compare_request(repository.repository_url, project_id, **prod_, **qa_);
  // Returning here also keeps the reverse comparison from being asked.
  if (!request) return fail(CommitDiffError::gitlab(request.error()));
  follow_up(std::move(request->request),
            [this, reader = std::move(request->reader)](net::HttpResult&& answer) {
              // The reverse comparison may have failed while this one was in flight; going on
              // would send default branch requests for a result already reported.
              if (failed_) return;
              auto compare = reader->read(answer);
              if (!compare) return fail(CommitDiffError::gitlab(compare.error()));
              if (compare->cut)
                incomplete_range_ = IncompleteRange{compare->commits.size(), std::nullopt};
              // This empties the compare result, so the commit count for a cut range has to be
              // taken first.
              commits_ = adapt_from_gitlab_commits_contract(std::move(*compare));
              default_branch();
            });
  // Equal versions have nothing between them in either direction, so the count stays 0 and the
  // second request is saved.
  if (**qa_ != **prod_) compare_gitlab_reverse(repository.repository_url, project_id);
}

// GitLab says nothing of the other direction, so it is asked at the same time: what
// Production runs that QA lacks.
void CommitDiffRetrieval::compare_gitlab_reverse(const std::string& repository_url,
                                                 const std::string& project_id) {
  auto request = clients_.gitlab->compare_request(repository_url, project_id, **qa_, **prod_);
  if (!request) return fail(CommitDiffError::gitlab(request.error()));
  // Set only once a request exists, since it holds back the result until that request's answer
  // clears it.
  reverse_pending_ = true;
  follow_up(std::move(request->request),
            [this, reader = std::move(request->reader)](net::HttpResult&& answer) {
              auto compare = reader->read(answer);
              if (!compare) return fail(CommitDiffError::gitlab(compare.error()));
              // The versions were passed the other way round, so these are commits Production has
              // and QA lacks; only their number is kept.
              production_ahead_by_ = compare->commits.size();
              reverse_pending_ = false;
              finish_when_complete();
            });
}

void CommitDiffRetrieval::compare_github(const services::GithubRepository& repository) {
  auto request = clients_.github->compare_request(repository.repository_url, repository.owner,
                                                  repository.project_name, **prod_, **qa_);
  if (!request) return fail(CommitDiffError::github(request.error()));
  github_range_.emplace(std::move(*request));
  next_github_page();
}

// Fetches one page and calls itself from the callback until the range wants no more. Pages go one
// after another, with no other request of this comparison in flight, so no check for an earlier
// failure is needed here.
void CommitDiffRetrieval::next_github_page() {
  follow_up(*github_range_->next(), [this](net::HttpResult&& answer) {
    auto taken = github_range_->take(answer);
    release_body(answer);
    if (!taken) return fail(CommitDiffError::github(taken.error()));
    // next() is asked here and again when the page is sent, so the loop relies on asking alone not
    // to advance the range.
    if (github_range_->next()) return next_github_page();
    const bool cut = github_range_->cut();
    auto range = github_range_->take_result();
    github_range_.reset();
    // The counts and the page address are read from the range before it is moved into the adapter
    // below.
    if (cut) incomplete_range_ = IncompleteRange{range.commits.size(), range.total_commits};
    production_ahead_by_ = github_production_ahead_by(range);
    if (range.html_url && platform::is_openable_url(*range.html_url))
      compare_url_ = *range.html_url;
    commits_ = adapt_from_github_commits_contract(std::move(range));
    default_branch();
  });
}

void CommitDiffRetrieval::default_branch() {
  // The chain is a temporary that dies after start(); its callbacks live on in the copies its
  // requests hold. On GitHub the project callback gets no web page, so the address taken from the
  // comparison stays. On GitLab an unusable page or version leaves it empty.
  DefaultBranchChain{clients_,
                     [this](net::HttpRequest request, net::RequestQueue::OnDone on_done) {
                       follow_up(std::move(request), std::move(on_done));
                     },
                     [this](const std::optional<std::string>& web_url) {
                       if (web_url)
                         compare_url_ = gitlab_compare_page(*web_url, **prod_, **qa_).value_or("");
                     },
                     [this](BranchHead head) {
                       default_branch_ = std::move(head);
                       finish_when_complete();
                     },
                     [this](CommitDiffError error) { fail(std::move(error)); },
                     [this] { return failed_; }}
      .start(service_.repository);
}

void CommitDiffRetrieval::finish_when_complete() {
  // Called when the branch head arrives and, on GitLab, when the reverse count arrives. If the
  // head comes first, the pending flag stops it; if the count comes first, the missing head does.
  // Just one call gets past this line, which matters because the members are moved out below.
  if (failed_ || reverse_pending_ || !default_branch_) return;
  // Filtering comes after the incomplete range was counted: 100 commits read with 8 merged-in
  // heads give 92 items, while `read` stays 100.
  CommitDiff diff{service_.name,
                  std::move(**qa_),
                  std::move(**prod_),
                  std::move(default_branch_->short_id),
                  std::move(default_branch_->id),
                  build_commit_diff_items(filter_commits_difference(std::move(commits_))),
                  std::move(compare_url_),
                  incomplete_range_,
                  production_ahead_by_};
  on_result_(std::move(diff));
}

// Two requests may be in flight: only the first failure is reported.
void CommitDiffRetrieval::fail(CommitDiffError error) {
  if (failed_) return;
  // Set before reporting, so that a request still in flight finds it and neither reports again nor
  // delivers a result.
  failed_ = true;
  on_result_(tl::unexpected(std::move(error)));
}

}  // namespace verdrift::services::commit_diff
