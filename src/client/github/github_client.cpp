/*
 * Ties the GitHub URL builders and decoders to a shared API session. The list calls hand the
 * session a URL, the page size query and a decoder, and return the decoded items. Single records
 * take two steps: a *_request function builds the request, the caller sends it, and the matching
 * static read_* function decodes the answer. Comparisons have no reader here, since CompareRange
 * takes their answers.
 */
#include "client/github/github_client.hpp"

#include <utility>

#include "client/common/access_token.hpp"
#include "client/github/github_decode.hpp"
#include "client/github/github_urls.hpp"

namespace verdrift::client::github {

namespace {

constexpr const char* kTarget = "client::github";

// Passed to the session as a function, as part of its dialect. The User-Agent is needed because
// GitHub's API rejects requests without one.
NameValuePairs bearer_token(const std::string& token) {
  return {{"Authorization", "Bearer " + token}, {"User-Agent", "verdrift"}};
}

// The first page of every list asks for the largest page the host serves.
const NameValuePairs& list_query() {
  // Built once, on the first call, which C++ makes safe between threads; the returned reference
  // stays valid for later calls.
  static const NameValuePairs query = {{"per_page", "100"}};
  return query;
}

}  // namespace

// The dialect is where GitHub's ways enter the session: the log target, the headers made from a
// token, and paging by the `Link` header rather than by page number.
GithubClient::GithubClient(std::optional<std::string> access_token,
                           std::shared_ptr<const net::HttpClient> http)
    : session_(std::move(access_token), std::move(http),
               ApiDialect{kTarget, bearer_token, next_page_by_link}) {}

// The variable is read during this call, and the client keeps the token it was built with. A later
// change of the environment needs a new client.
GithubClient GithubClient::from_environment(std::shared_ptr<const net::HttpClient> http) {
  return GithubClient(read_access_token(kTokenVariable), std::move(http));
}

GithubResult<std::vector<OrganizationContract>> GithubClient::list_organizations(
    std::string_view base_url) const {
  return session_.list(orgs_url(base_url), list_query(), decode_organizations);
}

GithubResult<std::vector<ProjectContract>> GithubClient::list_org_projects(
    std::string_view base_url, std::uint64_t org_id) const {
  return session_.list(org_projects_url(base_url, org_id), list_query(), decode_projects);
}

GithubResult<std::vector<std::vector<ProjectContract>>> GithubClient::list_orgs_projects(
    std::string_view base_url, std::span<const std::uint64_t> org_ids) const {
  std::vector<std::string> urls;
  urls.reserve(org_ids.size());
  // One URL per id, in the order given and with repeated ids kept, so a caller can match each
  // result list to its id by position.
  for (const auto id : org_ids) urls.push_back(org_projects_url(base_url, id));
  return session_.lists(std::move(urls), list_query(), decode_projects);
}

GithubResult<std::vector<ProjectContract>> GithubClient::list_personal_projects(
    std::string_view base_url) const {
  return session_.list(personal_projects_url(base_url), list_query(), decode_projects);
}

GithubResult<net::HttpRequest> GithubClient::project_request(std::string_view base_url,
                                                             std::string_view owner,
                                                             std::string_view repository) const {
  // The owner and repository go to the URL builder as given, and the query stays empty because a
  // single record has no pages to ask for.
  return session_.request(project_url(base_url, owner, repository), {});
}

GithubResult<net::HttpRequest> GithubClient::branch_request(std::string_view base_url,
                                                            std::string_view owner,
                                                            std::string_view repository,
                                                            std::string_view branch_name) const {
  return session_.request(branch_url(base_url, owner, repository, branch_name), {});
}

GithubResult<net::HttpRequest> GithubClient::commit_request(std::string_view base_url,
                                                            std::string_view owner,
                                                            std::string_view repository,
                                                            std::string_view commit_id) const {
  // A commit's answer lists its changed files, 300 to a page with their patches: the
  // files are paged too, and one per page keeps the answer small.
  return session_.request(commit_url(base_url, owner, repository, commit_id), {{"per_page", "1"}});
}

GithubResult<net::HttpRequest> GithubClient::compare_request(std::string_view base_url,
                                                             std::string_view owner,
                                                             std::string_view repository,
                                                             std::string_view base_ref,
                                                             std::string_view head_ref) const {
  // The first request carries no paging query. CompareRange checks `total_commits` in its answer
  // and, if more commits exist than were listed, sets `per_page` and `page` on this same URL
  // itself.
  return session_.request(commits_compare_url(base_url, owner, repository, base_ref, head_ref), {});
}

// The readers are static because decoding needs neither the token nor the session, only the
// answer.
GithubResult<ProjectContract> GithubClient::read_project(const net::HttpResult& answer) {
  return read_answer<GithubClientError>(answer, decode_project, kTarget);
}

GithubResult<CommitContract> GithubClient::read_branch_last_commit(const net::HttpResult& answer) {
  // The map step runs only on success, so a failure passes through unchanged. The branch arrives
  // as an rvalue, which lets its commit be moved out instead of copied.
  return read_answer<GithubClientError>(answer, decode_branch, kTarget)
      .map([](BranchContract&& branch) { return std::move(branch.commit); });
}

GithubResult<CommitDetailsContract> GithubClient::read_commit_details(
    const net::HttpResult& answer) {
  return read_answer<GithubClientError>(answer, decode_commit_details, kTarget);
}

}  // namespace verdrift::client::github
