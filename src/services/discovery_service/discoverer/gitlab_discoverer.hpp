#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "client/gitlab/gitlab_client.hpp"
#include "services/discovery_service/discovery_records.hpp"

namespace verdrift::services::discovery_service::discoverer {

// Turns what a GitLab instance lists into groups to pick and services to keep.
class GitlabDiscoverer {
 public:
  explicit GitlabDiscoverer(std::shared_ptr<const client::gitlab::GitlabClient> client)
      : client_(std::move(client)) {}

  // The visible groups, named by their full path where the answer has one.
  [[nodiscard]] client::gitlab::GitlabResult<std::vector<Group>> discover_groups(
      std::string_view base_url) const;
  // The projects of every group (subgroups included), all groups asked at once; the
  // services come in the order of `group_ids`, and one failure fails the whole discovery.
  [[nodiscard]] client::gitlab::GitlabResult<std::vector<DiscoveredService>> discover_services(
      std::string_view base_url, std::span<const std::uint64_t> group_ids) const;

 private:
  std::shared_ptr<const client::gitlab::GitlabClient> client_;
};

DiscoveredService build_discovered_service(std::string_view base_url,
                                           client::gitlab::ProjectContract project);

}  // namespace verdrift::services::discovery_service::discoverer
