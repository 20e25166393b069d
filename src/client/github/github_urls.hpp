#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace verdrift::client::github {

// The base URL is used as given (a trailing slash gives a double slash); owner, repository,
// branch and commit references are each one percent-encoded path segment. Nothing when one
// of them is `.` or `..`.
std::string orgs_url(std::string_view base_url);
std::string personal_projects_url(std::string_view base_url);
// By numeric id: `/orgs/{org}` takes the login, so a number there names another account.
std::string org_projects_url(std::string_view base_url, std::uint64_t org_id);
std::optional<std::string> project_url(std::string_view base_url, std::string_view owner,
                                       std::string_view repository);
std::optional<std::string> branch_url(std::string_view base_url, std::string_view owner,
                                      std::string_view repository, std::string_view branch_name);
std::optional<std::string> commit_url(std::string_view base_url, std::string_view owner,
                                      std::string_view repository, std::string_view commit_id);
// The web page of a commit, for an API base URL: https://api.github.com becomes
// https://github.com, and an Enterprise root ending in /api/v3 loses that ending.
std::optional<std::string> commit_page_url(std::string_view base_url, std::string_view owner,
                                           std::string_view repository, std::string_view commit_id);
std::optional<std::string> commits_compare_url(std::string_view base_url, std::string_view owner,
                                               std::string_view repository,
                                               std::string_view base_ref,
                                               std::string_view head_ref);

}  // namespace verdrift::client::github
