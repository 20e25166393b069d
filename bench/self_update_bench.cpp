// What the self-update adds to a start: the release listing against hosts that are
// unreachable, silent or up to date (the program's own listing settings).
#include <benchmark/benchmark.h>

#include <string>

#include "base/build_info.hpp"
#include "fake_host/fake_host.hpp"
#include "fake_host/scenario.hpp"
#include "self_update/self_update.hpp"
#include "self_update/self_updater.hpp"

namespace {

using verdrift::fake_host::FakeHost;
using verdrift::fake_host::Route;
using verdrift::fake_host::Scenario;
namespace self_update = verdrift::self_update;

// An Ed25519 minisign public key; nothing is ever signed with it here.
constexpr const char* kUnusedKey = "RWSaarCV00Nx9QFT3DX168+8ccifnAG8oeK1ZzX/RCrCduPYBqWVhtvR";

class SilentConsole : public self_update::UpdateConsole {
 public:
  bool can_ask() const override { return false; }
  bool confirm(std::string_view) override { return false; }
  void progress(std::string_view, std::size_t, std::size_t) override {}
  void progress_done() override {}
};

Scenario listing(Route route) {
  route.path = "/api/v4/projects/verdrift-public%2Fverdrift-releases/releases";
  Scenario scenario;
  scenario.routes.push_back(std::move(route));
  return scenario;
}

void run_update(benchmark::State& state, const std::string& base_url, bool expect_success) {
  auto settings = self_update::default_settings();
  if (!settings) {
    state.SkipWithError(settings.error().message.c_str());
    return;
  }
  settings->releases_base_url = base_url;
  settings->public_key = kUnusedKey;
  SilentConsole console;
  for (auto _ : state) {
    auto updater = self_update::SelfUpdater::build(*settings, console);
    if (!updater) {
      state.SkipWithError(updater.error().message.c_str());
      return;
    }
    auto status = updater->update();
    if (status.has_value() != expect_success) {
      state.SkipWithError(status ? "unexpected success" : status.error().message.c_str());
      return;
    }
    benchmark::DoNotOptimize(status);
  }
}

void BM_SelfUpdateConnectionRefused(benchmark::State& state) {
  std::string closed;
  {
    FakeHost gone(Scenario{});
    closed = gone.base_url();
  }
  run_update(state, closed, false);
}
BENCHMARK(BM_SelfUpdateConnectionRefused)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelfUpdateUnresolvableHost(benchmark::State& state) {
  run_update(state, "http://verdrift-releases.invalid", false);
}
BENCHMARK(BM_SelfUpdateUnresolvableHost)->Unit(benchmark::kMillisecond)->UseRealTime();

// The worst case: a host (or proxy) that accepts and never answers.
void BM_SelfUpdateHostNeverAnswers(benchmark::State& state) {
  Route route;
  route.failure = verdrift::fake_host::Failure::Hang;
  const FakeHost host(listing(route));
  run_update(state, host.base_url(), false);
}
BENCHMARK(BM_SelfUpdateHostNeverAnswers)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The usual start: the newest release is the running version.
void BM_SelfUpdateUpToDate(benchmark::State& state) {
  Route route;
  route.body = std::string(R"([{"tag_name": "v)") + verdrift::build_info::kVersion +
               R"(", "assets": {"links": []}}])";
  const FakeHost host(listing(route));
  run_update(state, host.base_url(), true);
}
BENCHMARK(BM_SelfUpdateUpToDate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
