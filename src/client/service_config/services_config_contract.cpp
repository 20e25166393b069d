/*
 * Converts between the file's configuration structs and the service model, in both directions and
 * keeping the order of entries. Each direction visits the repository variant and builds the
 * matching alternative of the other side. A new repository kind needs a lambda in both visits,
 * otherwise they do not compile.
 */
#include "client/service_config/services_config_contract.hpp"

#include <utility>

#include "utils/overloaded.hpp"

namespace verdrift::client::service_config {

// Takes the configuration by value so its strings can be moved out; a caller that is done with its
// own copy can move it in.
std::vector<service::Service> to_services(ServicesConfigContract config) {
  std::vector<service::Service> services;
  services.reserve(config.services.size());
  for (auto& entry : config.services) {
    service::Repository repository = std::visit(
        utils::Overloaded{
            [](GitlabRepositoryConfigContract& gitlab) -> service::Repository {
              return service::GitlabRepository{std::move(gitlab.repository_url), gitlab.project_id};
            },
            [](GithubRepositoryConfigContract& github) -> service::Repository {
              return service::GithubRepository{std::move(github.repository_url),
                                               std::move(github.owner),
                                               std::move(github.project_name)};
            }},
        entry.repository);
    services.push_back(service::Service{std::move(entry.name), std::move(entry.qa_url),
                                        std::move(entry.prod_url), std::move(repository)});
  }
  return services;
}

// Copies the strings, because the services are only borrowed and stay with the caller.
ServicesConfigContract to_services_config(const std::vector<service::Service>& services) {
  ServicesConfigContract config;
  config.services.reserve(services.size());
  for (const auto& service : services) {
    RepositoryConfigContract repository = std::visit(
        utils::Overloaded{
            [](const service::GitlabRepository& gitlab) -> RepositoryConfigContract {
              return GitlabRepositoryConfigContract{gitlab.repository_url, gitlab.project_id};
            },
            [](const service::GithubRepository& github) -> RepositoryConfigContract {
              return GithubRepositoryConfigContract{github.repository_url, github.owner,
                                                    github.project_name};
            }},
        service.repository);
    config.services.push_back(ServiceConfigContract{service.name, service.qa_url, service.prod_url,
                                                    std::move(repository)});
  }
  return config;
}

}  // namespace verdrift::client::service_config
