#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "client/common/api_session.hpp"
#include "client/gitlab/compare_commits_reader.hpp"
#include "client/gitlab/gitlab_client_error.hpp"
#include "client/gitlab/gitlab_contracts.hpp"
#include "net/http_client.hpp"
#include "platform/environment.hpp"

namespace verdrift::client::gitlab {

template <typename T>
using GitlabResult = tl::expected<T, GitlabFailure>;

// GitLab REST API (v4) client. Holds no URL: every call takes the instance's base URL.
// Immutable; safe to share between threads. Calls block the calling (background) thread.
class GitlabClient {
 public:
  static constexpr const char* kTokenVariable = platform::kGitlabTokenVariable;

  // `http` may be shared with other clients; null builds one with default settings.
  explicit GitlabClient(std::optional<std::string> access_token,
                        std::shared_ptr<const net::HttpClient> http = nullptr);

  // Reads GITLAB_ACCESS_TOKEN (absent when unset or not UTF-8).
  static GitlabClient from_environment(std::shared_ptr<const net::HttpClient> http = nullptr);

  GitlabResult<std::vector<GroupContract>> list_groups(std::string_view base_url) const;
  GitlabResult<std::vector<ProjectContract>> list_group_projects(std::string_view base_url,
                                                                 std::uint64_t group_id) const;
  // The projects of every group at once, in the order of `group_ids`; the first failure
  // stops the requests still running.
  GitlabResult<std::vector<std::vector<ProjectContract>>> list_groups_projects(
      std::string_view base_url, std::span<const std::uint64_t> group_ids) const;

  // A project, a branch's last commit, one commit and a comparison are asked by building the
  // request, sending it on the caller's own loop, and reading the answer with the matching read_*
  // (a comparison: with the reader that came with its request).
  GitlabResult<net::HttpRequest> project_request(std::string_view base_url,
                                                 std::string_view project_id) const;
  GitlabResult<net::HttpRequest> branch_request(std::string_view base_url,
                                                std::string_view project_id,
                                                std::string_view branch_name) const;
  GitlabResult<net::HttpRequest> commit_request(std::string_view base_url,
                                                std::string_view project_id,
                                                std::string_view commit_id) const;
  struct CompareRequest {
    net::HttpRequest request;
    std::shared_ptr<CompareCommitsReader> reader;
  };
  GitlabResult<CompareRequest> compare_request(std::string_view base_url,
                                               std::string_view project_id, std::string_view from,
                                               std::string_view to) const;
  static GitlabResult<ProjectContract> read_project(const net::HttpResult& answer);
  static GitlabResult<CommitContract> read_branch_last_commit(const net::HttpResult& answer);
  static GitlabResult<CommitDetailsContract> read_commit_details(const net::HttpResult& answer);

  // The project's default branch; an empty repository has none, which fails with that reason.
  static GitlabResult<std::string> default_branch_of(const ProjectContract& project);

 private:
  ApiSession<GitlabClientError> session_;
};

}  // namespace verdrift::client::gitlab
