#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "client/github/github_client.hpp"
#include "client/gitlab/gitlab_client.hpp"
#include "services/discovery_service/discoverer/github_discoverer.hpp"
#include "services/discovery_service/discoverer/gitlab_discoverer.hpp"
#include "services/discovery_service/discovery_error.hpp"
#include "services/discovery_service/discovery_params.hpp"
#include "services/discovery_service/discovery_records.hpp"
#include "services/discovery_service/sink/sink.hpp"

namespace verdrift::services::discovery_service {

template <typename T>
using DiscoveryResult = tl::expected<T, DiscoveryError>;

// A chosen service that no URL could be built for, and why.
struct UnsavableService {
  std::string name;
  std::string reason;
  bool operator==(const UnsavableService&) const = default;
};

// What a save did: the services that could not be saved and what the sink kept.
struct SaveReport {
  std::vector<UnsavableService> unsavable;
  sink::SinkReceipt receipt;
  bool operator==(const SaveReport&) const = default;
};

// What the wizard's background tasks call: list groups, discover services, save them.
// Holds only shared, immutable clients, so one instance serves every task at once. Calls
// block the calling (background) thread.
class DiscoveryService {
 public:
  // `sink` is where saved services go (the program hands in the services file's); without
  // one every save fails.
  DiscoveryService(std::shared_ptr<const client::gitlab::GitlabClient> gitlab_client,
                   std::shared_ptr<const client::github::GithubClient> github_client,
                   std::shared_ptr<const sink::Sink> sink);

  [[nodiscard]] DiscoveryResult<std::vector<Group>> run_group_discovery(
      Repository repository, std::string_view base_url) const;
  // The services in the discoverer's order: nothing is filtered, sorted or de-duplicated.
  [[nodiscard]] DiscoveryResult<std::vector<DiscoveredService>> run_service_discovery(
      const ServiceDiscoveryParams& params) const;
  // Builds the services from the templates, in order, and hands the ones that could be built
  // to the sink; fails when none could.
  [[nodiscard]] DiscoveryResult<SaveReport> run_sink(std::vector<DiscoveredService> services,
                                                     const ServiceVersionParams& params) const;

 private:
  discoverer::GitlabDiscoverer gitlab_discoverer_;
  discoverer::GithubDiscoverer github_discoverer_;
  std::shared_ptr<const sink::Sink> sink_;
};

}  // namespace verdrift::services::discovery_service
