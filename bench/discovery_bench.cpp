// Discovery wizard figures: a discovery over many groups against a slow host, and one key
// press in a list step holding thousands of rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"
#include "app/verdrift_app/discovery_screen/wizard_frame.hpp"
#include "client/github/github_client.hpp"
#include "client/gitlab/gitlab_client.hpp"
#include "fake_host/fake_host.hpp"
#include "fake_host/scenario.hpp"
#include "services/discovery_service/discovery_service.hpp"

namespace {

using verdrift::app::Action;
using verdrift::app::AsyncTaskEventSender;
using verdrift::app::EventQueue;
using verdrift::app::discovery_screen::DiscoveryGroupsLoaded;
using verdrift::app::discovery_screen::DiscoveryScreen;
using verdrift::app::discovery_screen::DiscoveryServicesLoaded;
using verdrift::fake_host::FakeHost;
namespace discovery = verdrift::services::discovery_service;

constexpr int kGroups = 50;
constexpr int kRows = 5000;

// Builds the service with one HTTP client shared by the GitLab and GitHub clients. Both benchmarks
// use it, though the wizard one feeds its rows in directly.
std::shared_ptr<const discovery::DiscoveryService> discovery_service() {
  auto http = std::make_shared<const verdrift::net::HttpClient>();
  return std::make_shared<const discovery::DiscoveryService>(
      std::make_shared<const verdrift::client::gitlab::GitlabClient>("glpat-bench", http),
      std::make_shared<const verdrift::client::github::GithubClient>("ghp-bench", http), nullptr);
}

// Fifty groups of three projects each, every answer 100 ms late: the discovery costs one
// delay, not fifty.
void BM_DiscoverServicesOf50GroupsDelayed100ms(benchmark::State& state) {
  verdrift::fake_host::Scenario scenario;
  scenario.delay = std::chrono::milliseconds(100);
  // More threads than the fifty group requests, so the host can let all of them wait out their
  // delay together.
  scenario.threads = 128;
  std::vector<std::uint64_t> ids;
  for (int group = 1; group <= kGroups; ++group) {
    // Each group gets its own route, with a JSON array of three projects put together as text.
    verdrift::fake_host::Route route;
    route.path = "/api/v4/groups/" + std::to_string(group) + "/projects";
    std::string body = "[";
    for (int project = 0; project < 3; ++project) {
      if (project > 0) body += ",";
      // Ids are the group times ten plus the project, so group 1 has 10 to 12 and group 50 has 500
      // to 502. They stay distinct as long as a group has fewer than ten projects.
      body += R"({"id":)" + std::to_string(group * 10 + project) + R"(,"name":"svc-)" +
              std::to_string(group) + "-" + std::to_string(project) +
              R"(","default_branch":"main","archived":false})";
    }
    route.body = body + "]";
    scenario.routes.push_back(std::move(route));
    // Collected in the same loop as the routes, so no group is asked for without an answer being
    // ready.
    ids.push_back(static_cast<std::uint64_t>(group));
  }
  // The host takes over the scenario, so the routes have to be complete by now. Its address,
  // needed for the parameters below, comes from the running host.
  const FakeHost host(std::move(scenario));
  const auto service = discovery_service();
  const discovery::ServiceDiscoveryParams params =
      discovery::GitlabServiceDiscoveryParams{host.base_url(), ids};
  for (auto _ : state) {
    auto services = service->run_service_discovery(params);
    // Expects 3 * 50 = 150 services, so a group lost on the way fails the benchmark instead of
    // making it look faster.
    if (!services || services->size() != 3 * kGroups) state.SkipWithError("discovery failed");
    benchmark::DoNotOptimize(services);
  }
}
BENCHMARK(BM_DiscoverServicesOf50GroupsDelayed100ms)->Unit(benchmark::kMillisecond)->UseRealTime();

// A wizard in step 2 (argument 2) or step 3 (argument 3) with 5,000 rows.
std::unique_ptr<DiscoveryScreen> wizard_with_rows(int step) {
  auto queue = std::make_shared<EventQueue>();
  auto screen = std::make_unique<DiscoveryScreen>(
      discovery_service(), std::make_shared<verdrift::runtime::TaskPool>(1),
      AsyncTaskEventSender(queue), nullptr, [] {
        // The same 200x50 as the buffer the benchmark draws into, so the screen and the drawing
        // agree on the size.
        return std::optional<verdrift::tui::Size>({200, 50});
      });
  std::vector<discovery::Group> groups;
  std::vector<discovery::DiscoveredService> services;
  // Both lists are filled for either step, but the services are handed over just for step 3.
  for (int i = 0; i < kRows; ++i) {
    groups.push_back(
        {"group/with-a-long-path/number-" + std::to_string(i), static_cast<std::uint64_t>(i)});
    services.push_back({"service-number-" + std::to_string(i),
                        verdrift::services::GitlabRepository{"https://gitlab.example.com",
                                                             static_cast<std::uint64_t>(i)}});
  }
  // The groups go in first for step 3 as well, so the wizard passes through step 2 as it does in
  // use. Calling the handlers directly puts the rows in place without any request.
  screen->groups_loaded(DiscoveryGroupsLoaded{std::move(groups)});
  if (step == 3) screen->services_loaded(DiscoveryServicesLoaded{std::move(services)});
  return screen;
}

// One key press as the main loop sees it: the update, then the next frame's drawing. The
// cursor walks down the list, so the window scrolls with it.
void BM_ListStepKeyPressWith5000Rows(benchmark::State& state) {
  // The benchmark argument selects the step. Building the 5,000 rows happens before the loop and
  // is not measured.
  const std::unique_ptr<DiscoveryScreen> wizard =
      wizard_with_rows(static_cast<int>(state.range(0)));
  DiscoveryScreen& screen = *wizard;
  verdrift::tui::Buffer buffer(verdrift::tui::Rect(0, 0, 200, 50));
  // Kept outside the loop so the cursor carries on from one iteration to the next.
  int presses = 0;
  for (auto _ : state) {
    // Presses 1 to 6 move down and press 7 is Enter, then the pattern repeats, so the figure mixes
    // moving with acting on a row.
    screen.handle_key(++presses % 7 == 0 ? Action::Enter : Action::Down);
    // The buffer is reused between frames, so it is reset before drawing the next one.
    buffer.reset();
    verdrift::app::discovery_screen::ui::draw(buffer, screen, buffer.area());
    benchmark::DoNotOptimize(buffer);
  }
}
// Runs once per step, with five repetitions summed up as mean, median and deviation.
BENCHMARK(BM_ListStepKeyPressWith5000Rows)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
