#include "client/github/github_urls.hpp"

#include "client/common/path_segment.hpp"

namespace verdrift::client::github {

std::string orgs_url(std::string_view base_url) { return std::string(base_url) + "/user/orgs"; }

std::string personal_projects_url(std::string_view base_url) {
  return std::string(base_url) + "/user/repos";
}

std::string project_url(std::string_view base_url, std::string_view owner,
                        std::string_view repository) {
  return std::string(base_url) + "/repos/" + encode_path_segment(owner) + "/" +
         encode_path_segment(repository);
}

std::string branch_url(std::string_view base_url, std::string_view owner,
                       std::string_view repository, std::string_view branch_name) {
  return project_url(base_url, owner, repository) + "/branches/" + encode_path_segment(branch_name);
}

std::string commits_compare_url(std::string_view base_url, std::string_view owner,
                                std::string_view repository, std::string_view base_ref,
                                std::string_view head_ref) {
  return project_url(base_url, owner, repository) + "/compare/" + encode_path_segment(base_ref) +
         "..." + encode_path_segment(head_ref);
}

}  // namespace verdrift::client::github
