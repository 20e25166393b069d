#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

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

// One stage of a service's promotion pipeline: its name and its version endpoint.
struct Environment {
  std::string name;
  std::string url;

  friend bool operator==(const Environment&, const Environment&) = default;
};

// One tracked service. A plain value: copies are deep and independent.
struct Service {
  std::string name;
  std::string qa_url;
  std::string prod_url;
  Repository repository;
  // Its own pipeline, earliest first (at least two); empty for QA and Production alone.
  std::vector<Environment> environments{};
};

// The names the two environments of a service without a pipeline of its own go by.
inline constexpr const char* kQaName = "QA";
inline constexpr const char* kProductionName = "Production";

// A service's stages, earliest first: its own pipeline, or QA then Production.
std::vector<Environment> pipeline_of(const Service& service);

// The identity test: name and repository, byte for byte; the version URLs do not count.
bool equals(const Service& a, const Service& b);

}  // namespace verdrift::services
