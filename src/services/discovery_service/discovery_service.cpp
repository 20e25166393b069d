/*
 * Routes each wizard request to the GitLab or GitHub discoverer and brings the clients' differing
 * error types to one DiscoveryError. Saving is a separate step: run_sink turns the discovered
 * services into configured ones, collects those that cannot be built, and passes the rest to the
 * sink.
 */
#include "services/discovery_service/discovery_service.hpp"

#include <utility>

#include "services/discovery_service/service_builder.hpp"

namespace verdrift::services::discovery_service {

namespace {

// Both clients' results pass through here; ClientError is deduced, and the matching DiscoveryError
// constructor is chosen from it.
template <typename T, typename ClientError>
DiscoveryResult<T> to_discovery_result(tl::expected<T, ClientError> result) {
  if (!result) return tl::unexpected(DiscoveryError(result.error()));
  return std::move(*result);
}

}  // namespace

DiscoveryService::DiscoveryService(
    std::shared_ptr<const client::gitlab::GitlabClient> gitlab_client,
    std::shared_ptr<const client::github::GithubClient> github_client,
    std::shared_ptr<const sink::Sink> sink)
    : gitlab_discoverer_(std::move(gitlab_client)),
      github_discoverer_(std::move(github_client)),
      sink_(std::move(sink)) {}

DiscoveryResult<std::vector<Group>> DiscoveryService::run_group_discovery(
    Repository repository, std::string_view base_url) const {
  if (repository == Repository::Gitlab) {
    return to_discovery_result(gitlab_discoverer_.discover_groups(base_url));
  }
  return to_discovery_result(github_discoverer_.discover_groups(base_url));
}

DiscoveryResult<std::vector<DiscoveredService>> DiscoveryService::run_service_discovery(
    const ServiceDiscoveryParams& params) const {
  if (const auto* gitlab = std::get_if<GitlabServiceDiscoveryParams>(&params)) {
    return to_discovery_result(
        gitlab_discoverer_.discover_services(gitlab->base_url, gitlab->group_ids));
  }
  // Holds only while the variant has two alternatives: with a third, std::get would throw
  // std::bad_variant_access for it.
  const auto& github = std::get<GithubServiceDiscoveryParams>(params);
  return to_discovery_result(
      github_discoverer_.discover_services(github.base_url, github.organization_ids));
}

DiscoveryResult<SaveReport> DiscoveryService::run_sink(std::vector<DiscoveredService> services,
                                                       const ServiceVersionParams& params) const {
  SaveReport report;
  std::vector<services::Service> built;
  built.reserve(services.size());
  for (auto& discovered : services) {
    // Copied first because build_service takes over the whole record, and the name is still needed
    // if the build fails.
    std::string name = discovered.name;
    auto service = build_service(std::move(discovered), params);
    if (service) {
      built.push_back(std::move(*service));
    } else {
      report.unsavable.push_back({std::move(name), std::move(service.error())});
    }
  }
  // Of three services with one unbuildable, two go to the sink and one is reported; with all three
  // unbuildable, the save fails and quotes the first reason. An empty selection has nothing
  // unsavable, so it passes this check and still reaches the sink.
  if (built.empty() && !report.unsavable.empty()) {
    const auto& first = report.unsavable.front();
    return tl::unexpected(DiscoveryError(
        DiscoveryError::Sink{},
        client::FailureReason{"", "no service can be saved; " + first.name + ": " + first.reason}));
  }
  if (!sink_) return tl::unexpected(DiscoveryError::sink());
  auto receipt = sink_->write(std::move(built));
  if (!receipt) return tl::unexpected(DiscoveryError::sink());
  report.receipt = std::move(*receipt);
  return report;
}

}  // namespace verdrift::services::discovery_service
