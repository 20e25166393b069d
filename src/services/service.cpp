/*
 * Compares two services for identity and yields the ordered stages a service is promoted through.
 */
#include "services/service.hpp"

namespace verdrift::services {

bool equals(const Service& a, const Service& b) {
  if (a.name != b.name) return false;
  // std::get on b below throws when its alternative differs from a's, so the kinds are compared
  // first.
  if (a.repository.index() != b.repository.index()) return false;
  if (const auto* gitlab = std::get_if<GitlabRepository>(&a.repository)) {
    const auto& other = std::get<GitlabRepository>(b.repository);
    return gitlab->repository_url == other.repository_url && gitlab->project_id == other.project_id;
  }
  const auto& github = std::get<GithubRepository>(a.repository);
  const auto& other = std::get<GithubRepository>(b.repository);
  return github.repository_url == other.repository_url && github.owner == other.owner &&
         github.project_name == other.project_name;
}

std::vector<Environment> pipeline_of(const Service& service) {
  // Returned by value, so a caller may change the list without touching the service.
  if (!service.environments.empty()) return service.environments;
  return {{kQaName, service.qa_url}, {kProductionName, service.prod_url}};
}

}  // namespace verdrift::services
