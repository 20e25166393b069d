/*
 * Turns the organizations and repositories that the GitHub client lists into the discovery's own
 * records. An absent id list leads to the user's own repositories and a present one to those of
 * the organizations; both paths build their records through build_discovered_service. A client
 * error is passed on as it is, with no partial list beside it.
 */
#include "services/discovery_service/discoverer/github_discoverer.hpp"

#include <string>
#include <utility>

namespace verdrift::services::discovery_service::discoverer {

namespace {

std::vector<DiscoveredService> to_discovered_services(
    std::string_view base_url, std::vector<client::github::ProjectContract> projects) {
  std::vector<DiscoveredService> services;
  services.reserve(projects.size());
  for (auto& project : projects) {
    services.push_back(build_discovered_service(base_url, std::move(project)));
  }
  return services;
}

}  // namespace

client::github::GithubResult<std::vector<Group>> GithubDiscoverer::discover_groups(
    std::string_view base_url) const {
  auto listed = client_->list_organizations(base_url);
  if (!listed) return tl::unexpected(listed.error());
  std::vector<Group> groups;
  groups.reserve(listed->size());
  for (auto& organization : *listed) {
    groups.push_back(Group{std::move(organization.login), organization.id});
  }
  return groups;
}

client::github::GithubResult<std::vector<DiscoveredService>> GithubDiscoverer::discover_services(
    std::string_view base_url,
    const std::optional<std::vector<std::uint64_t>>& organization_ids) const {
  // An absent list and an empty one are different requests: nullopt lists the personal
  // repositories, while an empty vector goes on to the organizations and yields no services.
  if (!organization_ids) return discover_personal_repos(base_url);
  return discover_organizations_repos(base_url, *organization_ids);
}

client::github::GithubResult<std::vector<DiscoveredService>>
GithubDiscoverer::discover_organizations_repos(
    std::string_view base_url, std::span<const std::uint64_t> organization_ids) const {
  // With no ids the client is not called at all, and the result is an empty success rather than an
  // error.
  if (organization_ids.empty()) return std::vector<DiscoveredService>{};
  auto listed = client_->list_orgs_projects(base_url, organization_ids);
  if (!listed) return tl::unexpected(listed.error());
  std::vector<DiscoveredService> services;
  // The client answers with a list of lists, flattened here in the order given: inner lists of 2
  // and 3 projects become 5 services, the first list's 2 in front.
  for (auto& projects : *listed) {
    auto part = to_discovered_services(base_url, std::move(projects));
    services.insert(services.end(), std::make_move_iterator(part.begin()),
                    std::make_move_iterator(part.end()));
  }
  return services;
}

client::github::GithubResult<std::vector<DiscoveredService>>
GithubDiscoverer::discover_personal_repos(std::string_view base_url) const {
  auto listed = client_->list_personal_projects(base_url);
  if (!listed) return tl::unexpected(listed.error());
  return to_discovered_services(base_url, std::move(*listed));
}

DiscoveredService build_discovered_service(std::string_view base_url,
                                           client::github::ProjectContract project) {
  // The name is needed twice, for the service and for the repository, so it is copied before
  // project.name is moved from below.
  std::string name = project.name;
  return DiscoveredService{
      std::move(name),
      services::GithubRepository{std::string(base_url), std::move(project.owner.login),
                                 std::move(project.name)}};
}

}  // namespace verdrift::services::discovery_service::discoverer
