#include "client/gitlab/gitlab_client.hpp"

#include <utility>

#include "client/common/access_token.hpp"
#include "client/common/decode_response.hpp"
#include "client/common/paged_listing.hpp"
#include "client/common/path_segment.hpp"
#include "client/gitlab/gitlab_decode.hpp"
#include "client/gitlab/gitlab_urls.hpp"

namespace verdrift::client::gitlab {

namespace {

constexpr const char* kTarget = "client::gitlab";

// Decodes one answer; every failure is logged once, inside decode_response.
template <typename T, typename Decode>
GitlabResult<T> read_answer(const net::HttpResult& answer, Decode decode) {
  auto decoded = decode_response(answer, decode, kTarget);
  if (!decoded) return tl::unexpected(GitlabClientError::Generic);
  return std::move(*decoded);
}

// For a URL the builders refused.
tl::unexpected<GitlabClientError> refused_url() {
  VERDRIFT_LOG_ERROR(kTarget, "{}", kDotSegmentRefused);
  return tl::unexpected(GitlabClientError::Generic);
}

// Every page of one list.
template <typename T, typename Decode>
GitlabResult<std::vector<T>> fetch_list(const net::HttpClient& http, net::HttpRequest first_page,
                                        Decode decode) {
  auto list = fetch_all_pages<T>(http, std::move(first_page), decode, next_page_by_number, kTarget);
  if (!list) return tl::unexpected(GitlabClientError::Generic);
  return std::move(*list);
}

const std::vector<std::pair<std::string, std::string>>& group_projects_query() {
  static const std::vector<std::pair<std::string, std::string>> query = {
      {"include_subgroups", "true"}, {"per_page", "100"}};
  return query;
}

}  // namespace

GitlabClient::GitlabClient(std::optional<std::string> access_token,
                           std::shared_ptr<const net::HttpClient> http)
    : access_token_(std::move(access_token)),
      http_(http ? std::move(http) : std::make_shared<const net::HttpClient>()) {}

GitlabClient GitlabClient::from_environment(std::shared_ptr<const net::HttpClient> http) {
  return GitlabClient(read_access_token(kTokenVariable), std::move(http));
}

net::HttpRequest GitlabClient::request(
    std::string url, std::vector<std::pair<std::string, std::string>> query) const {
  net::HttpRequest req;
  req.url = std::move(url);
  req.query = std::move(query);
  req.headers = {{"PRIVATE-TOKEN", *access_token_}};
  req.max_redirects = 0;  // never carry the token to another place
  return req;
}

GitlabResult<std::vector<GroupContract>> GitlabClient::list_groups(
    std::string_view base_url) const {
  if (!access_token_) return tl::unexpected(GitlabClientError::AccessTokenNotPresent);
  return fetch_list<GroupContract>(*http_, request(groups_url(base_url), {{"per_page", "100"}}),
                                   decode_groups);
}

GitlabResult<std::vector<ProjectContract>> GitlabClient::list_group_projects(
    std::string_view base_url, std::uint64_t group_id) const {
  if (!access_token_) return tl::unexpected(GitlabClientError::AccessTokenNotPresent);
  return fetch_list<ProjectContract>(
      *http_, request(group_projects_url(base_url, group_id), group_projects_query()),
      decode_projects);
}

GitlabResult<std::vector<std::vector<ProjectContract>>> GitlabClient::list_groups_projects(
    std::string_view base_url, std::span<const std::uint64_t> group_ids) const {
  if (!access_token_) return tl::unexpected(GitlabClientError::AccessTokenNotPresent);
  std::vector<net::HttpRequest> first_pages;
  first_pages.reserve(group_ids.size());
  for (const auto id : group_ids) {
    first_pages.push_back(request(group_projects_url(base_url, id), group_projects_query()));
  }
  auto projects = fetch_all_pages<ProjectContract>(*http_, std::move(first_pages), decode_projects,
                                                   next_page_by_number, kTarget);
  if (!projects) return tl::unexpected(GitlabClientError::Generic);
  return std::move(*projects);
}

GitlabResult<ProjectContract> GitlabClient::get_project(std::string_view base_url,
                                                        std::string_view project_id) const {
  return project_request(base_url, project_id).and_then([&](const net::HttpRequest& request) {
    return read_project(http_->get(request));
  });
}

GitlabResult<CommitContract> GitlabClient::get_branch_last_commit(
    std::string_view base_url, std::string_view project_id, std::string_view branch_name) const {
  return branch_request(base_url, project_id, branch_name)
      .and_then([&](const net::HttpRequest& request) {
        return read_branch_last_commit(http_->get(request));
      });
}

GitlabResult<CommitsContract> GitlabClient::get_commit_differences(std::string_view base_url,
                                                                   std::string_view project_id,
                                                                   std::string_view from,
                                                                   std::string_view to) const {
  return compare_request(base_url, project_id, from, to)
      .and_then([&](const net::HttpRequest& request) { return read_commits(http_->get(request)); });
}

GitlabResult<net::HttpRequest> GitlabClient::project_request(std::string_view base_url,
                                                             std::string_view project_id) const {
  if (!access_token_) return tl::unexpected(GitlabClientError::AccessTokenNotPresent);
  auto url = project_url(base_url, project_id);
  if (!url) return refused_url();
  return request(std::move(*url), {});
}

GitlabResult<net::HttpRequest> GitlabClient::branch_request(std::string_view base_url,
                                                            std::string_view project_id,
                                                            std::string_view branch_name) const {
  if (!access_token_) return tl::unexpected(GitlabClientError::AccessTokenNotPresent);
  auto url = branch_url(base_url, project_id, branch_name);
  if (!url) return refused_url();
  return request(std::move(*url), {});
}

GitlabResult<net::HttpRequest> GitlabClient::compare_request(std::string_view base_url,
                                                             std::string_view project_id,
                                                             std::string_view from,
                                                             std::string_view to) const {
  if (!access_token_) return tl::unexpected(GitlabClientError::AccessTokenNotPresent);
  auto url = commits_compare_url(base_url, project_id);
  if (!url) return refused_url();
  return request(std::move(*url), {{"from", std::string(from)}, {"to", std::string(to)}});
}

GitlabResult<ProjectContract> GitlabClient::read_project(const net::HttpResult& answer) {
  return read_answer<ProjectContract>(answer, decode_project);
}

GitlabResult<CommitContract> GitlabClient::read_branch_last_commit(const net::HttpResult& answer) {
  return read_answer<BranchContract>(answer, decode_branch).map([](BranchContract&& branch) {
    return std::move(branch.commit);
  });
}

GitlabResult<CommitsContract> GitlabClient::read_commits(const net::HttpResult& answer) {
  return read_answer<CommitsContract>(answer, decode_commits);
}

}  // namespace verdrift::client::gitlab
