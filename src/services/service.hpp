#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace verdrift::services {

struct GitlabRepository {
  std::string repository_url;
  std::uint64_t project_id = 0;
};

struct GithubRepository {
  std::string repository_url;
  std::string owner;
  std::string project_name;
};

// Where a service's code lives.
using Repository = std::variant<GitlabRepository, GithubRepository>;

// One tracked service. A plain value: copies are deep and independent.
struct Service {
  std::string name;
  std::string qa_url;
  std::string prod_url;
  Repository repository;
};

// The identity test: name and repository, byte for byte; the version URLs do not count.
bool equals(const Service& a, const Service& b);

}  // namespace verdrift::services
