/*
 * Talks to GitLab through one ApiSession, which holds the token, the HTTP client and the
 * GitLab-specific dialect. The list calls go through the session and return decoded records. The
 * *_request calls only build a request, which the caller sends before passing the answer to the
 * matching static read_* function. A comparison also brings its own reader, fed while the body
 * arrives. Failures are returned as GitlabFailure values.
 */
#include "client/gitlab/gitlab_client.hpp"

#include <memory>
#include <string_view>
#include <utility>

#include "client/common/access_token.hpp"
#include "client/gitlab/gitlab_decode.hpp"
#include "client/gitlab/gitlab_urls.hpp"
#include "logging/excerpt.hpp"
#include "logging/log.hpp"

namespace verdrift::client::gitlab {

namespace {

constexpr const char* kTarget = "client::gitlab";
// Limits how much of a project's name goes into the failure text of default_branch_of.
constexpr std::size_t kMaxNameBytes = 100;

NameValuePairs private_token(const std::string& token) { return {{"PRIVATE-TOKEN", token}}; }

const NameValuePairs& group_projects_query() {
  // Built once on first use and shared by both project listings, so they cover subgroups alike.
  // 100 is the largest page GitLab serves, which keeps the number of requests low.
  static const NameValuePairs query = {{"include_subgroups", "true"}, {"per_page", "100"}};
  return query;
}

}  // namespace

// The dialect gives the shared session what is particular to GitLab: the log target, the token
// header and the way to find the next page.
GitlabClient::GitlabClient(std::optional<std::string> access_token,
                           std::shared_ptr<const net::HttpClient> http)
    : session_(std::move(access_token), std::move(http),
               ApiDialect{kTarget, private_token, next_page_by_number}) {}

GitlabClient GitlabClient::from_environment(std::shared_ptr<const net::HttpClient> http) {
  return GitlabClient(read_access_token(kTokenVariable), std::move(http));
}

GitlabResult<std::vector<GroupContract>> GitlabClient::list_groups(
    std::string_view base_url) const {
  return session_.list(groups_url(base_url), {{"per_page", "100"}}, decode_groups);
}

GitlabResult<std::vector<ProjectContract>> GitlabClient::list_group_projects(
    std::string_view base_url, std::uint64_t group_id) const {
  return session_.list(group_projects_url(base_url, group_id), group_projects_query(),
                       decode_projects);
}

GitlabResult<std::vector<std::vector<ProjectContract>>> GitlabClient::list_groups_projects(
    std::string_view base_url, std::span<const std::uint64_t> group_ids) const {
  // One URL per id, in the order given: ids 7 and 3 put group 7's URL first. A repeated id is
  // asked again, and an empty span gives an empty list of URLs.
  std::vector<std::string> urls;
  urls.reserve(group_ids.size());
  for (const auto id : group_ids) urls.push_back(group_projects_url(base_url, id));
  return session_.lists(std::move(urls), group_projects_query(), decode_projects);
}

GitlabResult<net::HttpRequest> GitlabClient::project_request(std::string_view base_url,
                                                             std::string_view project_id) const {
  // Sends nothing; the answer belongs to read_project.
  return session_.request(project_url(base_url, project_id), {});
}

GitlabResult<net::HttpRequest> GitlabClient::branch_request(std::string_view base_url,
                                                            std::string_view project_id,
                                                            std::string_view branch_name) const {
  // Pairs with read_branch_last_commit, which keeps only the commit of the branch answer.
  return session_.request(branch_url(base_url, project_id, branch_name), {});
}

GitlabResult<net::HttpRequest> GitlabClient::commit_request(std::string_view base_url,
                                                            std::string_view project_id,
                                                            std::string_view commit_id) const {
  return session_.request(commit_url(base_url, project_id, commit_id), {});
}

GitlabResult<GitlabClient::CompareRequest> GitlabClient::compare_request(
    std::string_view base_url, std::string_view project_id, std::string_view from,
    std::string_view to) const {
  // Both references travel as query values, so the URL itself depends on the project alone.
  auto request = session_.request(commits_compare_url(base_url, project_id),
                                  {{"from", std::string(from)}, {"to", std::string(to)}});
  if (!request) return tl::unexpected(std::move(request.error()));
  // Each request needs a fresh reader, since it gathers the commits of one body. Ownership is
  // shared: the callback's copy keeps the reader alive while the request can still feed it, and
  // the returned copy lets the caller call read() afterwards.
  auto reader = std::make_shared<CompareCommitsReader>();
  request->body_reader = [reader](std::string_view piece) { return reader->feed(piece); };
  return CompareRequest{std::move(*request), std::move(reader)};
}

GitlabResult<ProjectContract> GitlabClient::read_project(const net::HttpResult& answer) {
  return read_answer<GitlabClientError>(answer, decode_project, kTarget);
}

GitlabResult<CommitContract> GitlabClient::read_branch_last_commit(const net::HttpResult& answer) {
  // The mapping runs only on success, moving the commit out of the decoded branch; a failure
  // passes through unchanged.
  return read_answer<GitlabClientError>(answer, decode_branch, kTarget)
      .map([](BranchContract&& branch) { return std::move(branch.commit); });
}

GitlabResult<CommitDetailsContract> GitlabClient::read_commit_details(
    const net::HttpResult& answer) {
  return read_answer<GitlabClientError>(answer, decode_commit_details, kTarget);
}

GitlabResult<std::string> GitlabClient::default_branch_of(const ProjectContract& project) {
  // An absent branch is a valid decoded project, so it becomes a failure only here, when a caller
  // needs the name.
  if (project.default_branch) return *project.default_branch;
  FailureReason reason{"the repository has no default branch",
                       "GitLab project " + std::to_string(project.id) + " (" +
                           logging::visible_line(project.name, kMaxNameBytes) + ")"};
  // Logged before the next line moves the reason into the returned failure.
  VERDRIFT_LOG_ERROR(kTarget, "{}", reason.line());
  return tl::unexpected(GitlabFailure{GitlabClientError::Generic, std::move(reason)});
}

}  // namespace verdrift::client::gitlab
