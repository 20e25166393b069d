#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "client/github/github_client.hpp"
#include "services/discovery_service/discovery_records.hpp"

namespace verdrift::services::discovery_service::discoverer {

// Turns what GitHub lists into organizations to pick and services to keep.
class GithubDiscoverer {
 public:
  explicit GithubDiscoverer(std::shared_ptr<const client::github::GithubClient> client)
      : client_(std::move(client)) {}

  // The user's organizations, named by their login.
  [[nodiscard]] client::github::GithubResult<std::vector<Group>> discover_groups(
      std::string_view base_url) const;
  // The repositories of the organizations, or the user's own when there is no list.
  [[nodiscard]] client::github::GithubResult<std::vector<DiscoveredService>> discover_services(
      std::string_view base_url,
      const std::optional<std::vector<std::uint64_t>>& organization_ids) const;
  // Every organization asked at once; services in the order of the ids; one failure fails all.
  [[nodiscard]] client::github::GithubResult<std::vector<DiscoveredService>>
  discover_organizations_repos(std::string_view base_url,
                               std::span<const std::uint64_t> organization_ids) const;
  // The repositories of the user the access token belongs to.
  [[nodiscard]] client::github::GithubResult<std::vector<DiscoveredService>>
  discover_personal_repos(std::string_view base_url) const;

 private:
  std::shared_ptr<const client::github::GithubClient> client_;
};

DiscoveredService build_discovered_service(std::string_view base_url,
                                           client::github::ProjectContract project);

}  // namespace verdrift::services::discovery_service::discoverer
