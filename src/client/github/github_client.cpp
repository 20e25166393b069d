#include "client/github/github_client.hpp"

#include <utility>

#include "client/common/access_token.hpp"
#include "client/common/decode_response.hpp"
#include "client/common/paged_listing.hpp"
#include "client/common/path_segment.hpp"
#include "client/github/github_decode.hpp"
#include "client/github/github_urls.hpp"

namespace verdrift::client::github {

namespace {

constexpr const char* kTarget = "client::github";

// By numeric id: `/orgs/{org}` takes the login, so a number there names another account.
std::string org_projects_url(std::string_view base_url, std::uint64_t org_id) {
  return std::string(base_url) + "/organizations/" + std::to_string(org_id) + "/repos";
}

// Decodes one answer; every failure is logged once, inside decode_response.
template <typename T, typename Decode>
GithubResult<T> read_answer(const net::HttpResult& answer, Decode decode) {
  auto decoded = decode_response(answer, decode, kTarget);
  if (!decoded) return tl::unexpected(GithubClientError::Generic);
  return std::move(*decoded);
}

// For a URL the builders refused.
tl::unexpected<GithubClientError> refused_url() {
  VERDRIFT_LOG_ERROR(kTarget, "{}", kDotSegmentRefused);
  return tl::unexpected(GithubClientError::Generic);
}

// Every page of one list.
template <typename T, typename Decode>
GithubResult<std::vector<T>> fetch_list(const net::HttpClient& http, net::HttpRequest first_page,
                                        Decode decode) {
  auto list = fetch_all_pages<T>(http, std::move(first_page), decode, next_page_by_link, kTarget);
  if (!list) return tl::unexpected(GithubClientError::Generic);
  return std::move(*list);
}

}  // namespace

GithubClient::GithubClient(std::optional<std::string> access_token,
                           std::shared_ptr<const net::HttpClient> http)
    : access_token_(std::move(access_token)),
      http_(http ? std::move(http) : std::make_shared<const net::HttpClient>()) {}

GithubClient GithubClient::from_environment(std::shared_ptr<const net::HttpClient> http) {
  return GithubClient(read_access_token(kTokenVariable), std::move(http));
}

net::HttpRequest GithubClient::request(std::string url, bool first_page) const {
  net::HttpRequest req;
  req.url = std::move(url);
  if (first_page) req.query = {{"per_page", "100"}};
  req.headers = {{"Authorization", "Bearer " + *access_token_}, {"User-Agent", "verdrift"}};
  req.max_redirects = 0;  // never carry the token to another place
  return req;
}

GithubResult<std::vector<OrganizationContract>> GithubClient::list_organizations(
    std::string_view base_url) const {
  if (!access_token_) return tl::unexpected(GithubClientError::AccessTokenNotPresent);
  return fetch_list<OrganizationContract>(*http_, request(orgs_url(base_url), true),
                                          decode_organizations);
}

GithubResult<std::vector<ProjectContract>> GithubClient::list_org_projects(
    std::string_view base_url, std::uint64_t org_id) const {
  if (!access_token_) return tl::unexpected(GithubClientError::AccessTokenNotPresent);
  return fetch_list<ProjectContract>(*http_, request(org_projects_url(base_url, org_id), true),
                                     decode_projects);
}

GithubResult<std::vector<std::vector<ProjectContract>>> GithubClient::list_orgs_projects(
    std::string_view base_url, std::span<const std::uint64_t> org_ids) const {
  if (!access_token_) return tl::unexpected(GithubClientError::AccessTokenNotPresent);
  std::vector<net::HttpRequest> first_pages;
  first_pages.reserve(org_ids.size());
  for (const auto id : org_ids)
    first_pages.push_back(request(org_projects_url(base_url, id), true));
  auto projects = fetch_all_pages<ProjectContract>(*http_, std::move(first_pages), decode_projects,
                                                   next_page_by_link, kTarget);
  if (!projects) return tl::unexpected(GithubClientError::Generic);
  return std::move(*projects);
}

GithubResult<std::vector<ProjectContract>> GithubClient::list_personal_projects(
    std::string_view base_url) const {
  if (!access_token_) return tl::unexpected(GithubClientError::AccessTokenNotPresent);
  return fetch_list<ProjectContract>(*http_, request(personal_projects_url(base_url), true),
                                     decode_projects);
}

GithubResult<ProjectContract> GithubClient::get_project(std::string_view base_url,
                                                        std::string_view owner,
                                                        std::string_view repository) const {
  return project_request(base_url, owner, repository)
      .and_then([&](const net::HttpRequest& request) { return read_project(http_->get(request)); });
}

GithubResult<CommitContract> GithubClient::get_branch_last_commit(
    std::string_view base_url, std::string_view owner, std::string_view repository,
    std::string_view branch_name) const {
  return branch_request(base_url, owner, repository, branch_name)
      .and_then([&](const net::HttpRequest& request) {
        return read_branch_last_commit(http_->get(request));
      });
}

GithubResult<CommitsContract> GithubClient::get_commit_differences(
    std::string_view base_url, std::string_view owner, std::string_view repository,
    std::string_view base_ref, std::string_view head_ref) const {
  auto first = compare_request(base_url, owner, repository, base_ref, head_ref);
  if (!first) return tl::unexpected(first.error());
  CompareRange range(std::move(*first));
  while (range.next()) {
    if (auto taken = range.take(http_->get(*range.next())); !taken) {
      return tl::unexpected(taken.error());
    }
  }
  return range.take_result();
}

GithubResult<net::HttpRequest> GithubClient::project_request(std::string_view base_url,
                                                             std::string_view owner,
                                                             std::string_view repository) const {
  if (!access_token_) return tl::unexpected(GithubClientError::AccessTokenNotPresent);
  auto url = project_url(base_url, owner, repository);
  if (!url) return refused_url();
  return request(std::move(*url), false);
}

GithubResult<net::HttpRequest> GithubClient::branch_request(std::string_view base_url,
                                                            std::string_view owner,
                                                            std::string_view repository,
                                                            std::string_view branch_name) const {
  if (!access_token_) return tl::unexpected(GithubClientError::AccessTokenNotPresent);
  auto url = branch_url(base_url, owner, repository, branch_name);
  if (!url) return refused_url();
  return request(std::move(*url), false);
}

GithubResult<net::HttpRequest> GithubClient::compare_request(std::string_view base_url,
                                                             std::string_view owner,
                                                             std::string_view repository,
                                                             std::string_view base_ref,
                                                             std::string_view head_ref) const {
  if (!access_token_) return tl::unexpected(GithubClientError::AccessTokenNotPresent);
  auto url = commits_compare_url(base_url, owner, repository, base_ref, head_ref);
  if (!url) return refused_url();
  return request(std::move(*url), false);
}

GithubResult<ProjectContract> GithubClient::read_project(const net::HttpResult& answer) {
  return read_answer<ProjectContract>(answer, decode_project);
}

GithubResult<CommitContract> GithubClient::read_branch_last_commit(const net::HttpResult& answer) {
  return read_answer<BranchContract>(answer, decode_branch).map([](BranchContract&& branch) {
    return std::move(branch.commit);
  });
}

}  // namespace verdrift::client::github
