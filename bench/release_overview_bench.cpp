// The release overview: 200 services compared at once against two hosts that take 100 ms
// for every answer (versions on one, the repository on the other; half the services on
// GitHub, half on GitLab, whose comparison is also asked the other way round), against the
// same comparisons one after another; 1,000 services on one such host, timed to the first,
// the half and the last complete row; and one key press with 1,000 rows on screen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/verdrift_app/application_frame.hpp"
#include "app/verdrift_app/verdrift_app.hpp"
#include "slow_hosts.hpp"
#include "support/screen_fixture.hpp"
#include "tui/buffer.hpp"
#include "tui/terminal.hpp"

namespace {

using nlohmann::json;
using namespace verdrift;
using Clock = std::chrono::steady_clock;

using bench::commit_diff_service;
using bench::kAnswerDelay;
using bench::route;

constexpr std::size_t kOverviewServices = 200;

const std::string kQa(40, 'a');
const std::string kProd(40, 'b');

std::vector<fake_host::Route> version_routes() {
  return {route("/qa/version", json{{"version", kQa}}.dump()),
          route("/prod/version", json{{"version", kProd}}.dump())};
}

// The versions too, for the measurement with everything on one host.
std::vector<fake_host::Route> repository_routes() {
  std::vector<fake_host::Route> routes = version_routes();
  for (auto& each : bench::compare_routes(kQa, kProd)) routes.push_back(std::move(each));
  for (auto& each : bench::default_branch_routes(kQa, kProd)) routes.push_back(std::move(each));
  return routes;
}

// Both hosts of the measurement, answering every request after 100 ms.
struct OverviewHosts : bench::SlowHosts {
  OverviewHosts() : SlowHosts(version_routes(), repository_routes()) {}

  std::vector<services::Service> services(std::size_t count) const {
    std::vector<services::Service> out;
    for (std::size_t i = 0; i < count; ++i) {
      services::Repository where =
          i % 2 == 0 ? services::Repository{services::GithubRepository{repository->base_url(),
                                                                       "acme", "billing"}}
                     : services::Repository{services::GitlabRepository{repository->base_url(), 7}};
      out.push_back(services::Service{"service-" + std::to_string(i),
                                      versions->base_url() + "/qa/version",
                                      versions->base_url() + "/prod/version", std::move(where)});
    }
    return out;
  }
};

void BM_Overview200ServicesAt100msPerAnswer(benchmark::State& state) {
  const OverviewHosts hosts;
  const auto services = hosts.services(kOverviewServices);
  const auto service = commit_diff_service();
  for (auto _ : state) {
    std::size_t succeeded = 0;
    service.run_all(services, [&](std::size_t, auto&& result) { succeeded += result ? 1 : 0; });
    if (succeeded != services.size()) state.SkipWithError("a comparison failed");
  }
  state.counters["max_in_flight_versions"] = static_cast<double>(hosts.versions->max_in_flight());
  state.counters["max_in_flight_repository"] =
      static_cast<double>(hosts.repository->max_in_flight());
}
BENCHMARK(BM_Overview200ServicesAt100msPerAnswer)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

// Versions and repository on one host answering every request after 100 ms, 1,000 GitHub
// services of five requests each: 5,000 requests at 32 at once cannot take less than
// 157 rounds of 100 ms (the floor). Rows should complete steadily from the start, not all
// at the end: the times to the first, the middle and the last complete row are counters.
void BM_Overview1000ServicesOnOneHostAt100msPerAnswer(benchmark::State& state) {
  constexpr std::size_t kServices = 1000;
  constexpr std::size_t kRequestsPerService = 5;
  const OverviewHosts hosts;
  const std::string host = hosts.repository->base_url();
  std::vector<services::Service> services;
  for (std::size_t i = 0; i < kServices; ++i) {
    services.push_back(services::Service{"service-" + std::to_string(i), host + "/qa/version",
                                         host + "/prod/version",
                                         services::GithubRepository{host, "acme", "billing"}});
  }
  const auto service = commit_diff_service();
  std::vector<double> done_at;
  for (auto _ : state) {
    done_at.clear();
    const auto start = Clock::now();
    service.run_all(services, [&](std::size_t, auto&& result) {
      if (!result) state.SkipWithError("a comparison failed");
      done_at.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    });
  }
  const double rounds =
      std::ceil(static_cast<double>(kServices * kRequestsPerService) /
                static_cast<double>(services::commit_diff::CommitDiffService::kMaxRequestsPerHost));
  state.counters["floor_s"] = rounds * std::chrono::duration<double>(kAnswerDelay).count();
  if (done_at.size() == kServices) {
    state.counters["first_row_s"] = done_at.front();
    state.counters["half_rows_s"] = done_at[kServices / 2 - 1];
    state.counters["all_rows_s"] = done_at.back();
  }
  state.counters["max_in_flight"] = static_cast<double>(hosts.repository->max_in_flight());
}
BENCHMARK(BM_Overview1000ServicesOnOneHostAt100msPerAnswer)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// The same comparisons one after another, as pressing Enter on each service would; ten of
// them, so the time for 200 is twenty times this.
void BM_TenServicesOneAfterAnotherAt100msPerAnswer(benchmark::State& state) {
  const OverviewHosts hosts;
  const auto services = hosts.services(10);
  const auto service = commit_diff_service();
  for (auto _ : state) {
    for (const auto& each : services) {
      if (!service.run(each)) state.SkipWithError("a comparison failed");
    }
  }
}
BENCHMARK(BM_TenServicesOneAfterAnotherAt100msPerAnswer)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

// One key press in an overview of 1,000 answered rows: the key is handled, the whole
// interface drawn into a 200x60 frame and compared with the previous frame.
void BM_OverviewKeyPress1000Rows(benchmark::State& state) {
  verdrift::testing::ScreenFixture fixture;
  fixture.terminal_rows = 60;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < 1000; ++i) names.push_back("service-" + std::to_string(i));
  app::VerdriftApp app = fixture.app(names);
  app.handle(app::Action::Char('a'));
  for (std::size_t i = 0; i < names.size(); ++i) {
    app.model().overview().result_retrieved(
        app::model::OverviewResultRetrieved{0, verdrift::testing::gitlab_service(names[i]),
                                            verdrift::testing::diff_with_items(i % 7, names[i])});
  }
  app.handle(app::Action::Char('s'));  // most pending first
  tui::Buffer previous(tui::Rect{0, 0, 200, 60});
  tui::Buffer next(tui::Rect{0, 0, 200, 60});
  for (auto _ : state) {
    app.handle(app::Action::Down);
    next.reset();
    tui::Frame frame(next);
    app::ui::draw(frame, app);
    std::size_t changed = 0;
    for (const auto& cell : tui::diff(previous, next)) {
      benchmark::DoNotOptimize(cell);
      ++changed;
    }
    benchmark::DoNotOptimize(changed);
    std::swap(previous, next);
  }
}
BENCHMARK(BM_OverviewKeyPress1000Rows)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
