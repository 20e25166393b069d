/*
 * Builds GitLab REST v4 addresses by appending paths to the base URL. The branch, commit and
 * compare builders start from project_url, so the project id is encoded in one place and its
 * refusal passes up as an empty optional.
 */
#include "client/gitlab/gitlab_urls.hpp"

#include "client/common/path_segment.hpp"

namespace verdrift::client::gitlab {

std::string groups_url(std::string_view base_url) {
  return std::string(base_url) + "/api/v4/groups";
}

std::string group_projects_url(std::string_view base_url, std::uint64_t group_id) {
  return std::string(base_url) + "/api/v4/groups/" + std::to_string(group_id) + "/projects";
}

// The id is text and becomes a single segment: "group/app" turns into "group%2Fapp", so its slash
// does not split the path.
std::optional<std::string> project_url(std::string_view base_url, std::string_view project_id) {
  auto project = encode_path_segment(project_id);
  if (!project) return std::nullopt;
  return std::string(base_url) + "/api/v4/projects/" + *project;
}

std::optional<std::string> branch_url(std::string_view base_url, std::string_view project_id,
                                      std::string_view branch_name) {
  auto project = project_url(base_url, project_id);
  auto branch = encode_path_segment(branch_name);
  // Both parts are tested before either is dereferenced, as one bad segment makes the whole
  // address unusable.
  if (!project || !branch) return std::nullopt;
  return *project + "/repository/branches/" + *branch;
}

std::optional<std::string> commit_url(std::string_view base_url, std::string_view project_id,
                                      std::string_view commit_id) {
  auto project = project_url(base_url, project_id);
  auto commit = encode_path_segment(commit_id);
  if (!project || !commit) return std::nullopt;
  return *project + "/repository/commits/" + *commit;
}

std::optional<std::string> commits_compare_url(std::string_view base_url,
                                               std::string_view project_id) {
  auto project = project_url(base_url, project_id);
  if (!project) return std::nullopt;
  // The result has no query string, so the refs to compare are not part of it.
  return *project + "/repository/compare";
}

}  // namespace verdrift::client::gitlab
