// Services with a pipeline of four environments (dev, qa, staging, production; every version
// different), the version endpoints on one host and the repository on another, every answer
// after 100 ms: one service (what Enter waits for), on GitHub and on GitLab, and the release
// overview of 200 such services, with the most requests either host saw at once.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "slow_hosts.hpp"

namespace {

using nlohmann::json;
using namespace verdrift;
using bench::commit_diff_service;
using bench::route;

const std::vector<std::string> kStages = {"dev", "qa", "staging", "production"};

std::string version_of(std::size_t stage) {
  return std::string(40, static_cast<char>('a' + stage));
}

std::vector<fake_host::Route> version_routes() {
  std::vector<fake_host::Route> routes;
  for (std::size_t stage = 0; stage < kStages.size(); ++stage) {
    routes.push_back(
        route("/" + kStages[stage] + "/version", json{{"version", version_of(stage)}}.dump()));
  }
  return routes;
}

// A step compares the later environment's version with the earlier one's, which is ahead.
std::vector<fake_host::Route> repository_routes() {
  std::vector<fake_host::Route> routes;
  for (std::size_t step = 0; step + 1 < kStages.size(); ++step) {
    for (auto& each : bench::compare_routes(version_of(step), version_of(step + 1))) {
      routes.push_back(std::move(each));
    }
  }
  for (auto& each : bench::default_branch_routes(version_of(0), version_of(0))) {
    routes.push_back(std::move(each));
  }
  return routes;
}

struct PipelineHosts : bench::SlowHosts {
  PipelineHosts() : SlowHosts(version_routes(), repository_routes()) {}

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
};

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
