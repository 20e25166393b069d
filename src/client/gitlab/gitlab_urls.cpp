#include "client/gitlab/gitlab_urls.hpp"

#include "client/common/path_segment.hpp"

namespace verdrift::client::gitlab {

std::string groups_url(std::string_view base_url) {
  return std::string(base_url) + "/api/v4/groups";
}

std::string group_projects_url(std::string_view base_url, std::uint64_t group_id) {
  return std::string(base_url) + "/api/v4/groups/" + std::to_string(group_id) + "/projects";
}

std::string project_url(std::string_view base_url, std::string_view project_id) {
  return std::string(base_url) + "/api/v4/projects/" + encode_path_segment(project_id);
}

std::string branch_url(std::string_view base_url, std::string_view project_id,
                       std::string_view branch_name) {
  return project_url(base_url, project_id) + "/repository/branches/" +
         encode_path_segment(branch_name);
}

std::string commits_compare_url(std::string_view base_url, std::string_view project_id) {
  return project_url(base_url, project_id) + "/repository/compare";
}

}  // namespace verdrift::client::gitlab
