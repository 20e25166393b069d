/*
 * Turns the groups and projects that the GitLab client lists into the discovery's own records.
 * Both methods ask the client, hand back its error unchanged, and otherwise move the strings out
 * of the answer, which nothing else reads afterwards.
 */
#include "services/discovery_service/discoverer/gitlab_discoverer.hpp"

#include <string>
#include <utility>

namespace verdrift::services::discovery_service::discoverer {

client::gitlab::GitlabResult<std::vector<Group>> GitlabDiscoverer::discover_groups(
    std::string_view base_url) const {
  auto listed = client_->list_groups(base_url);
  if (!listed) return tl::unexpected(listed.error());
  std::vector<Group> groups;
  groups.reserve(listed->size());
  for (auto& group : *listed) {
    // The plain name is only the fallback for a group whose full path is absent.
    groups.push_back(
        Group{group.full_path ? std::move(*group.full_path) : std::move(group.name), group.id});
  }
  return groups;
}

client::gitlab::GitlabResult<std::vector<DiscoveredService>> GitlabDiscoverer::discover_services(
    std::string_view base_url, std::span<const std::uint64_t> group_ids) const {
  // No chosen groups means an empty success without a call to the client.
  if (group_ids.empty()) return std::vector<DiscoveredService>{};
  auto listed = client_->list_groups_projects(base_url, group_ids);
  if (!listed) return tl::unexpected(listed.error());
  std::vector<DiscoveredService> services;
  for (auto& projects : *listed) {
    for (auto& project : projects) {
      services.push_back(build_discovered_service(base_url, std::move(project)));
    }
  }
  return services;
}

DiscoveredService build_discovered_service(std::string_view base_url,
                                           client::gitlab::ProjectContract project) {
  // The repository is identified by its numeric id and base URL, so the name can be moved away
  // without a copy.
  return DiscoveredService{std::move(project.name),
                           services::GitlabRepository{std::string(base_url), project.id}};
}

}  // namespace verdrift::services::discovery_service::discoverer
