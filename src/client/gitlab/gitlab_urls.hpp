#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace verdrift::client::gitlab {

// The base URL is used as given (a trailing slash gives a double slash); the project id,
// the branch name and the commit id are each one percent-encoded path segment. Nothing when one of
// them is `.` or `..`.
std::string groups_url(std::string_view base_url);
std::string group_projects_url(std::string_view base_url, std::uint64_t group_id);
std::optional<std::string> project_url(std::string_view base_url, std::string_view project_id);
std::optional<std::string> branch_url(std::string_view base_url, std::string_view project_id,
                                      std::string_view branch_name);
std::optional<std::string> commit_url(std::string_view base_url, std::string_view project_id,
                                      std::string_view commit_id);
std::optional<std::string> commits_compare_url(std::string_view base_url,
                                               std::string_view project_id);

}  // namespace verdrift::client::gitlab
