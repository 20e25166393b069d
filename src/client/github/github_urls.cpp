#include "client/github/github_urls.hpp"

#include "client/common/path_segment.hpp"

namespace verdrift::client::github {

std::string orgs_url(std::string_view base_url) { return std::string(base_url) + "/user/orgs"; }

std::string personal_projects_url(std::string_view base_url) {
  return std::string(base_url) + "/user/repos";
}

std::string org_projects_url(std::string_view base_url, std::uint64_t org_id) {
  return std::string(base_url) + "/organizations/" + std::to_string(org_id) + "/repos";
}

std::optional<std::string> project_url(std::string_view base_url, std::string_view owner,
                                       std::string_view repository) {
  auto owner_segment = encode_path_segment(owner);
  auto repository_segment = encode_path_segment(repository);
  if (!owner_segment || !repository_segment) return std::nullopt;
  return std::string(base_url) + "/repos/" + *owner_segment + "/" + *repository_segment;
}

std::optional<std::string> branch_url(std::string_view base_url, std::string_view owner,
                                      std::string_view repository, std::string_view branch_name) {
  auto project = project_url(base_url, owner, repository);
  auto branch = encode_path_segment(branch_name);
  if (!project || !branch) return std::nullopt;
  return *project + "/branches/" + *branch;
}

std::optional<std::string> commits_compare_url(std::string_view base_url, std::string_view owner,
                                               std::string_view repository,
                                               std::string_view base_ref,
                                               std::string_view head_ref) {
  auto project = project_url(base_url, owner, repository);
  auto base = encode_path_segment(base_ref);
  auto head = encode_path_segment(head_ref);
  if (!project || !base || !head) return std::nullopt;
  return *project + "/compare/" + *base + "..." + *head;
}

}  // namespace verdrift::client::github
