#pragma once

// Two fake hosts that answer every request after 100 ms, versions on one and the repository
// on the other, with the routes the comparisons of the acme/billing project ask for.

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "client/github/github_client.hpp"
#include "client/gitlab/gitlab_client.hpp"
#include "client/service_deployed_version/service_deployed_version_client.hpp"
#include "fake_host/fake_host.hpp"
#include "net/http_client.hpp"
#include "services/commit_diff/commit_diff_service.hpp"

namespace verdrift::bench {

inline constexpr std::chrono::milliseconds kAnswerDelay{100};

inline fake_host::Route route(std::string path, std::string body) {
  fake_host::Route r;
  r.path = std::move(path);
  r.body = std::move(body);
  return r;
}

inline nlohmann::json github_commit(const std::string& sha, const std::string& parent) {
  return {{"sha", sha},
          {"commit", {{"author", {{"name", "Dana Ruiz"}}}, {"message", "Change " + sha}}},
          {"parents", nlohmann::json::array({{{"sha", parent}}})}};
}

inline nlohmann::json gitlab_commit(const std::string& id, const std::string& parent) {
  return {{"id", id},
          {"short_id", id.substr(0, 8)},
          {"title", "Change " + id},
          {"author_name", "Dana Ruiz"},
          {"parent_ids", nlohmann::json::array({parent})}};
}

// The one commit `ahead` has over `behind`: GitHub's compare, and GitLab's in both
// directions (the other one empty).
inline std::vector<fake_host::Route> compare_routes(const std::string& ahead,
                                                    const std::string& behind) {
  using nlohmann::json;
  const json github = {{"commits", json::array({github_commit(ahead, behind)})},
                       {"total_commits", 1}};
  auto forward = route("/api/v4/projects/7/repository/compare",
                       json{{"commits", json::array({gitlab_commit(ahead, behind)})}}.dump());
  forward.query = fake_host::Pairs{{"from", behind}, {"to", ahead}};
  auto reverse =
      route("/api/v4/projects/7/repository/compare", json{{"commits", json::array()}}.dump());
  reverse.query = fake_host::Pairs{{"from", ahead}, {"to", behind}};
  return {route("/repos/acme/billing/compare/" + behind + "..." + ahead, github.dump()),
          std::move(forward), std::move(reverse)};
}

// The project and its default branch `main` on both hosts, the branch at `head`.
inline std::vector<fake_host::Route> default_branch_routes(const std::string& head,
                                                           const std::string& parent) {
  using nlohmann::json;
  return {
      route("/repos/acme/billing",
            json{{"name", "billing"}, {"owner", {{"login", "acme"}}}, {"default_branch", "main"}}
                .dump()),
      route("/repos/acme/billing/branches/main",
            json{{"commit", github_commit(head, parent)}}.dump()),
      route("/api/v4/projects/7",
            json{{"id", 7}, {"name", "billing"}, {"default_branch", "main"}}.dump()),
      route("/api/v4/projects/7/repository/branches/main",
            json{{"commit", gitlab_commit(head, parent)}}.dump())};
}

struct SlowHosts {
  SlowHosts(std::vector<fake_host::Route> version_routes,
            std::vector<fake_host::Route> repository_routes)
      : versions(std::make_unique<fake_host::FakeHost>(slow(std::move(version_routes)))),
        repository(std::make_unique<fake_host::FakeHost>(slow(std::move(repository_routes)))) {}

  std::unique_ptr<fake_host::FakeHost> versions;
  std::unique_ptr<fake_host::FakeHost> repository;

 private:
  // Enough threads that the delay, not the host, limits how many answers overlap.
  static fake_host::Scenario slow(std::vector<fake_host::Route> routes) {
    fake_host::Scenario scenario;
    scenario.delay = kAnswerDelay;
    scenario.threads = 96;
    scenario.routes = std::move(routes);
    return scenario;
  }
};

// The comparison service over the real clients and one HTTP client.
inline services::commit_diff::CommitDiffService commit_diff_service() {
  const auto http = std::make_shared<const net::HttpClient>();
  return services::commit_diff::CommitDiffService(
      http, std::make_shared<const client::gitlab::GitlabClient>("glpat-bench", http),
      std::make_shared<const client::github::GithubClient>("ghp_bench", http),
      std::make_shared<const client::service_deployed_version::ServiceDeployedVersionClient>(http));
}

}  // namespace verdrift::bench
