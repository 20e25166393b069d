/*
 * Builds the clients and services from the bottom up, each constructor taking shared pointers to
 * what was built before it. Both services hold the same GitLab and GitHub client objects.
 */
#include "wiring/services.hpp"

#include <utility>

#include "client/github/github_client.hpp"
#include "client/gitlab/gitlab_client.hpp"
#include "client/service_deployed_version/service_deployed_version_client.hpp"
#include "config/yaml_sink.hpp"

namespace verdrift::wiring {

Services build_services() {
  auto http = std::make_shared<net::HttpClient>();
  auto gitlab = std::make_shared<const client::gitlab::GitlabClient>(
      client::gitlab::GitlabClient::from_environment(http));
  auto github = std::make_shared<const client::github::GithubClient>(
      client::github::GithubClient::from_environment(http));
  auto deployed_version =
      std::make_shared<const client::service_deployed_version::ServiceDeployedVersionClient>(http);
  auto commit_diff = std::make_shared<const services::commit_diff::CommitDiffService>(
      http, gitlab, github, deployed_version);
  auto discovery = std::make_shared<const services::discovery_service::DiscoveryService>(
      gitlab, github, std::make_shared<const config::YamlSink>());
  // Moving `http` empties the local pointer, so this has to come after the last constructor that
  // is given it.
  return Services{std::move(http), std::move(commit_diff), std::move(discovery)};
}

}  // namespace verdrift::wiring
