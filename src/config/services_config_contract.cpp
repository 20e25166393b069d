/*
 * Converts between the records of the configuration file and the service model, in both
 * directions. Going to the model, records are taken by value and their strings are moved along;
 * coming back, the services are only borrowed and everything is copied. Neither direction checks
 * its data, so any text passes through unchanged, and order is kept.
 */
#include "config/services_config_contract.hpp"

#include <utility>

#include "base/overloaded.hpp"

namespace verdrift::config {

services::Service to_service(ServiceConfigContract entry) {
  // std::visit needs a lambda for each alternative, so a new repository type stops this from
  // compiling until it is handled.
  services::Repository repository = std::visit(
      base::Overloaded{
          [](GitlabRepositoryConfigContract& gitlab) -> services::Repository {
            return services::GitlabRepository{std::move(gitlab.repository_url), gitlab.project_id};
          },
          [](GithubRepositoryConfigContract& github) -> services::Repository {
            return services::GithubRepository{std::move(github.repository_url),
                                              std::move(github.owner),
                                              std::move(github.project_name)};
          }},
      entry.repository);
  std::vector<services::Environment> environments;
  environments.reserve(entry.environments.size());
  for (auto& environment : entry.environments) {
    environments.push_back({std::move(environment.name), std::move(environment.url)});
  }
  // Filled by position: the first three members are all strings, so a changed member order in
  // `Service` could still compile and swap them.
  return services::Service{std::move(entry.name), std::move(entry.qa_url),
                           std::move(entry.prod_url), std::move(repository),
                           std::move(environments)};
}

std::vector<services::Service> to_services(ServicesConfigContract config) {
  std::vector<services::Service> services;
  services.reserve(config.services.size());
  // `config` is this function's own copy, so its entries can be emptied one by one.
  for (auto& entry : config.services) services.push_back(to_service(std::move(entry)));
  return services;
}

ServicesConfigContract to_services_config(const std::vector<services::Service>& services) {
  ServicesConfigContract config;
  config.services.reserve(services.size());
  for (const auto& service : services) {
    RepositoryConfigContract repository = std::visit(
        base::Overloaded{
            [](const services::GitlabRepository& gitlab) -> RepositoryConfigContract {
              return GitlabRepositoryConfigContract{gitlab.repository_url, gitlab.project_id};
            },
            [](const services::GithubRepository& github) -> RepositoryConfigContract {
              return GithubRepositoryConfigContract{github.repository_url, github.owner,
                                                    github.project_name};
            }},
        service.repository);
    std::vector<EnvironmentConfigContract> environments;
    environments.reserve(service.environments.size());
    for (const auto& environment : service.environments) {
      environments.push_back({environment.name, environment.url});
    }
    // `service` is const, so its strings are copied; only the two locals built above are moved.
    config.services.push_back(ServiceConfigContract{service.name, service.qa_url, service.prod_url,
                                                    std::move(repository),
                                                    std::move(environments)});
  }
  return config;
}

}  // namespace verdrift::config
