// Services with a pipeline of four environments (dev, qa, staging, production; every version
// different), the version endpoints on one host and the repository on another, every answer
// after 100 ms: one service (what Enter waits for), on GitHub and on GitLab, and the release
// overview of 200 such services, with the most requests either host saw at once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fake_host/fake_host.hpp"
#include "services/commit_diff/commit_diff_service.hpp"

namespace {

using nlohmann::json;
using namespace verdrift;

constexpr std::chrono::milliseconds kAnswerDelay{100};
const std::vector<std::string> kStages = {"dev", "qa", "staging", "production"};

fake_host::Route route(std::string path, std::string body) {
  fake_host::Route r;
  r.path = std::move(path);
  r.body = std::move(body);
  return r;
}

std::string version_of(std::size_t stage) {
  return std::string(40, static_cast<char>('a' + stage));
}

json github_commit(const std::string& sha, const std::string& parent) {
  return {{"sha", sha},
          {"commit", {{"author", {{"name", "Dana Ruiz"}}}, {"message", "Change " + sha}}},
          {"parents", json::array({{{"sha", parent}}})}};
}

json gitlab_commit(const std::string& id, const std::string& parent) {
  return {{"id", id},
          {"short_id", id.substr(0, 8)},
          {"title", "Change " + id},
          {"author_name", "Dana Ruiz"},
          {"parent_ids", json::array({parent})}};
}

struct PipelineHosts {
  PipelineHosts() {
    fake_host::Scenario version_scenario;
    version_scenario.delay = kAnswerDelay;
    version_scenario.threads = 96;
    fake_host::Scenario repository_scenario;
    repository_scenario.delay = kAnswerDelay;
    repository_scenario.threads = 96;
    for (std::size_t stage = 0; stage < kStages.size(); ++stage) {
      version_scenario.routes.push_back(
          route("/" + kStages[stage] + "/version", json{{"version", version_of(stage)}}.dump()));
    }
    // A step compares the later environment's version with the earlier one's.
    for (std::size_t step = 0; step + 1 < kStages.size(); ++step) {
      const std::string earlier = version_of(step);
      const std::string later = version_of(step + 1);
      const json compare = {{"commits", json::array({github_commit(earlier, later)})},
                            {"total_commits", 1}};
      repository_scenario.routes.push_back(
          route("/repos/acme/billing/compare/" + later + "..." + earlier, compare.dump()));
      auto forward = route("/api/v4/projects/7/repository/compare",
                           json{{"commits", json::array({gitlab_commit(earlier, later)})}}.dump());
      forward.query = fake_host::Pairs{{"from", later}, {"to", earlier}};
      auto reverse =
          route("/api/v4/projects/7/repository/compare", json{{"commits", json::array()}}.dump());
      reverse.query = fake_host::Pairs{{"from", earlier}, {"to", later}};
      repository_scenario.routes.push_back(std::move(forward));
      repository_scenario.routes.push_back(std::move(reverse));
    }
    const std::string head = version_of(0);
    repository_scenario.routes.push_back(
        route("/repos/acme/billing",
              json{{"name", "billing"}, {"owner", {{"login", "acme"}}}, {"default_branch", "main"}}
                  .dump()));
    repository_scenario.routes.push_back(route("/repos/acme/billing/branches/main",
                                               json{{"commit", github_commit(head, head)}}.dump()));
    repository_scenario.routes.push_back(
        route("/api/v4/projects/7",
              json{{"id", 7}, {"name", "billing"}, {"default_branch", "main"}}.dump()));
    repository_scenario.routes.push_back(route("/api/v4/projects/7/repository/branches/main",
                                               json{{"commit", gitlab_commit(head, head)}}.dump()));
    versions = std::make_unique<fake_host::FakeHost>(version_scenario);
    repository = std::make_unique<fake_host::FakeHost>(repository_scenario);
  }

  services::Service service(std::size_t index, bool github) const {
    services::Repository where =
        github ? services::Repository{services::GithubRepository{repository->base_url(), "acme",
                                                                 "billing"}}
               : services::Repository{services::GitlabRepository{repository->base_url(), 7}};
    services::Service service{"service-" + std::to_string(index), "", "", std::move(where)};
    for (const auto& stage : kStages) {
      service.environments.push_back({stage, versions->base_url() + "/" + stage + "/version"});
    }
    return service;
  }

  std::unique_ptr<fake_host::FakeHost> versions;
  std::unique_ptr<fake_host::FakeHost> repository;
};

services::commit_diff::CommitDiffService commit_diff_service() {
  const auto http = std::make_shared<const net::HttpClient>();
  return services::commit_diff::CommitDiffService(
      http, std::make_shared<const client::gitlab::GitlabClient>("glpat-bench", http),
      std::make_shared<const client::github::GithubClient>("ghp_bench", http),
      std::make_shared<const client::service_deployed_version::ServiceDeployedVersionClient>(http));
}

// Argument: 1 for GitHub, 0 for GitLab. Four rounds of 100 ms whatever the number of steps.
void BM_PipelineOfFourEnvironmentsOneService(benchmark::State& state) {
  const PipelineHosts hosts;
  const auto service = hosts.service(0, state.range(0) == 1);
  const auto diff_service = commit_diff_service();
  for (auto _ : state) {
    auto diff = diff_service.run(service);
    if (!diff || diff->earlier_steps.size() != 2) state.SkipWithError("the run failed");
    benchmark::DoNotOptimize(diff);
  }
}
BENCHMARK(BM_PipelineOfFourEnvironmentsOneService)
    ->ArgName("github")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(3);

// 200 services of four environments: 800 versions, then 600 comparisons (1,200 on GitLab,
// each with its reverse) and 200 projects, then 200 branches, at most 32 at once per host.
void BM_PipelineOverview200Services(benchmark::State& state) {
  const PipelineHosts hosts;
  std::vector<services::Service> services;
  for (std::size_t i = 0; i < 200; ++i) services.push_back(hosts.service(i, state.range(0) == 1));
  const auto diff_service = commit_diff_service();
  for (auto _ : state) {
    std::size_t succeeded = 0;
    diff_service.run_all(services,
                         [&](std::size_t, auto&& result) { succeeded += result ? 1 : 0; });
    if (succeeded != services.size()) state.SkipWithError("a comparison failed");
  }
  state.counters["max_in_flight_versions"] = static_cast<double>(hosts.versions->max_in_flight());
  state.counters["max_in_flight_repository"] =
      static_cast<double>(hosts.repository->max_in_flight());
}
BENCHMARK(BM_PipelineOverview200Services)
    ->ArgName("github")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace
