#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "services/service.hpp"

namespace verdrift::config {

// The records mirror the file: `services`, each entry with its `repository` mapping, whose
// `type` key names the variant.

struct GitlabRepositoryConfigContract {
  std::string repository_url;
  std::uint64_t project_id = 0;
  bool operator==(const GitlabRepositoryConfigContract&) const = default;
};

struct GithubRepositoryConfigContract {
  std::string repository_url;
  std::string owner;
  std::string project_name;
  bool operator==(const GithubRepositoryConfigContract&) const = default;
};

using RepositoryConfigContract =
    std::variant<GitlabRepositoryConfigContract, GithubRepositoryConfigContract>;

struct EnvironmentConfigContract {
  std::string name;
  std::string url;
  bool operator==(const EnvironmentConfigContract&) const = default;
};

// With `environments`, `qa_url` and `prod_url` are optional (empty when absent) and, when
// given, name the url of one of the environments: they are there for older readers.
struct ServiceConfigContract {
  std::string name;
  std::string qa_url;
  std::string prod_url;
  RepositoryConfigContract repository;
  std::vector<EnvironmentConfigContract> environments{};
  bool operator==(const ServiceConfigContract&) const = default;
};

struct ServicesConfigContract {
  std::vector<ServiceConfigContract> services;
  bool operator==(const ServicesConfigContract&) const = default;
};

// One to one, in list order, both ways.
services::Service to_service(ServiceConfigContract entry);
std::vector<services::Service> to_services(ServicesConfigContract config);
ServicesConfigContract to_services_config(const std::vector<services::Service>& services);

}  // namespace verdrift::config
