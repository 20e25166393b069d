#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace verdrift::client::gitlab {

// The base URL is used as given (a trailing slash gives a double slash); the project id and
// the branch name are each one percent-encoded path segment.
std::string groups_url(std::string_view base_url);
std::string group_projects_url(std::string_view base_url, std::uint64_t group_id);
std::string project_url(std::string_view base_url, std::string_view project_id);
std::string branch_url(std::string_view base_url, std::string_view project_id,
                       std::string_view branch_name);
std::string commits_compare_url(std::string_view base_url, std::string_view project_id);

}  // namespace verdrift::client::gitlab
