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
#include "client/github/github_client_error.hpp"
#include "client/github/github_contracts.hpp"
#include "net/http_client.hpp"
#include "platform/environment.hpp"

namespace verdrift::client::github {

template <typename T>
using GithubResult = tl::expected<T, GithubFailure>;

// GitHub REST API client. Holds no URL: every call takes the API base URL. Immutable; safe to
// share between threads. Calls block the calling (background) thread.
class GithubClient {
 public:
  static constexpr const char* kTokenVariable = platform::kGithubTokenVariable;

  // `http` may be shared with other clients; null builds one with default settings.
  explicit GithubClient(std::optional<std::string> access_token,
                        std::shared_ptr<const net::HttpClient> http = nullptr);

  // Reads GITHUB_ACCESS_TOKEN (absent when unset or not UTF-8).
  static GithubClient from_environment(std::shared_ptr<const net::HttpClient> http = nullptr);

  GithubResult<std::vector<OrganizationContract>> list_organizations(
      std::string_view base_url) const;
  GithubResult<std::vector<ProjectContract>> list_org_projects(std::string_view base_url,
                                                               std::uint64_t org_id) const;
  // The repositories of every organization at once, in the order of `org_ids`; the first
  // failure stops the requests still running.
  GithubResult<std::vector<std::vector<ProjectContract>>> list_orgs_projects(
      std::string_view base_url, std::span<const std::uint64_t> org_ids) const;
  GithubResult<std::vector<ProjectContract>> list_personal_projects(
      std::string_view base_url) const;

  // A repository, a branch's last commit and a comparison are asked by building the request
  // and sending it on the caller's own loop; the read_* functions turn an answer into the
  // result. A comparison is read with a CompareRange, which may need more requests.
  GithubResult<net::HttpRequest> project_request(std::string_view base_url, std::string_view owner,
                                                 std::string_view repository) const;
  GithubResult<net::HttpRequest> branch_request(std::string_view base_url, std::string_view owner,
                                                std::string_view repository,
                                                std::string_view branch_name) const;
  // The file list of the answer is cut to one entry: only the commit itself is read.
  GithubResult<net::HttpRequest> commit_request(std::string_view base_url, std::string_view owner,
                                                std::string_view repository,
                                                std::string_view commit_id) const;
  GithubResult<net::HttpRequest> compare_request(std::string_view base_url, std::string_view owner,
                                                 std::string_view repository,
                                                 std::string_view base_ref,
                                                 std::string_view head_ref) const;
  static GithubResult<ProjectContract> read_project(const net::HttpResult& answer);
  static GithubResult<CommitContract> read_branch_last_commit(const net::HttpResult& answer);
  static GithubResult<CommitDetailsContract> read_commit_details(const net::HttpResult& answer);

 private:
  ApiSession<GithubClientError> session_;
};

}  // namespace verdrift::client::github
