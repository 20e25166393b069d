/*
 * Builds the object graph the application runs on, from the bottom up: one HTTP client, the
 * clients that share it, then the comparison and discovery services over those clients. The task
 * pool and clipboard come from the caller and are passed on untouched.
 */
#include "app/app_dependencies.hpp"

#include <utility>

#include "client/github/github_client.hpp"
#include "client/gitlab/gitlab_client.hpp"
#include "client/service_config/service_config_client.hpp"
#include "client/service_deployed_version/service_deployed_version_client.hpp"
#include "platform/browser.hpp"

namespace verdrift::app {

AppDependencies build_app_dependencies(std::shared_ptr<runtime::TaskPool> task_pool,
                                       std::shared_ptr<platform::Clipboard> clipboard) {
  auto http = std::make_shared<net::HttpClient>();
  auto gitlab = std::make_shared<const client::gitlab::GitlabClient>(
      client::gitlab::GitlabClient::from_environment(http));
  auto github = std::make_shared<const client::github::GithubClient>(
      client::github::GithubClient::from_environment(http));
  auto deployed_version =
      std::make_shared<const client::service_deployed_version::ServiceDeployedVersionClient>(http);
  auto commit_diff = std::make_shared<const services::commit_diff::CommitDiffService>(
      http, gitlab, github, deployed_version);
  auto discovery =
      std::make_shared<const services::discovery_service::DiscoveryService>(gitlab, github);
  // http is moved only now, after each client was given it, so the record points to the same HTTP
  // client they use. The lambdas capture nothing and run when called: no file is read and no page
  // opened while building.
  return AppDependencies{std::move(commit_diff),
                         std::move(discovery),
                         std::move(task_pool),
                         std::move(clipboard),
                         [](std::string_view url) { return platform::open_url(url); },
                         std::move(http),
                         [] { return client::service_config::load_services(); },
                         [] { return Preferences::load(); }};
}

}  // namespace verdrift::app
