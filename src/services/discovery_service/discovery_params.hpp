#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace verdrift::services::discovery_service {

// The GitLab base URL and the chosen group ids, in the wizard's list order.
struct GitlabServiceDiscoveryParams {
  std::string base_url;
  std::vector<std::uint64_t> group_ids;
};

// The GitHub API base URL and the chosen organization ids; no list (rather than an empty
// one) asks for the user's personal repositories.
struct GithubServiceDiscoveryParams {
  std::string base_url;
  std::optional<std::vector<std::uint64_t>> organization_ids;
};

using ServiceDiscoveryParams =
    std::variant<GitlabServiceDiscoveryParams, GithubServiceDiscoveryParams>;

// The version URL templates services are built with; `{servicename}` stands for the name.
struct ServiceVersionParams {
  std::string qa_url_template;
  std::string prod_url_template;
};

}  // namespace verdrift::services::discovery_service
