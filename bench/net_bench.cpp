// HTTP layer figures against the in-process fake host on loopback.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fake_host/fake_host.hpp"
#include "fake_host/scenario.hpp"
#include "net/http_client.hpp"

namespace {

using verdrift::fake_host::FakeHost;
using verdrift::net::HttpClient;
using verdrift::net::HttpRequest;
using verdrift::net::HttpResult;

constexpr int kBatch = 50;

// Starts a host with a single delayed route, described as JSON text. Its 128 threads exceed the
// batch of 50, so the requests can wait side by side.
FakeHost delayed_host() {
  auto scenario = verdrift::fake_host::parse_scenario(nlohmann::json::parse(R"({
      "delay_ms": 100, "threads": 128,
      "routes": [{"path": "/version", "body": {"version": "c3d4e5f6", "build": 1842}}]})"),
                                                      ".");
  return FakeHost(std::move(*scenario));
}

std::vector<HttpRequest> batch_for(const FakeHost& host) {
  std::vector<HttpRequest> requests;
  for (int i = 0; i < kBatch; ++i) {
    // The requests differ just in the value of n, from 0 to 49.
    requests.push_back({host.base_url() + "/version", {{"n", std::to_string(i)}}, {}});
  }
  return requests;
}

// Reports the first failed result of a batch and stops looking. The return leaves this helper
// alone, not the caller's loop.
void skip_on_failure(benchmark::State& state, const std::vector<HttpResult>& results) {
  for (const auto& result : results) {
    if (!result) {
      state.SkipWithError(result.error().message.c_str());
      return;
    }
  }
}

// Fifty requests together, every answer 100 ms late: the batch costs one delay, not fifty.
void BM_BatchOf50Delayed100ms(benchmark::State& state) {
  const FakeHost host = delayed_host();
  // One client for all iterations, so later batches can use connections that earlier ones opened.
  // This is the difference from the cold variant below.
  const HttpClient client;
  const auto requests = batch_for(host);
  for (auto _ : state) {
    auto results = client.get_all(requests);
    skip_on_failure(state, results);
    benchmark::DoNotOptimize(results);
  }
}
BENCHMARK(BM_BatchOf50Delayed100ms)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with a fresh client each time: fifty new connections per batch.
void BM_BatchOf50Delayed100msColdClient(benchmark::State& state) {
  const FakeHost host = delayed_host();
  const auto requests = batch_for(host);
  for (auto _ : state) {
    // Declared inside the loop, so creating and destroying the client is part of the measured
    // time. It is destroyed after the results, as it was declared before them.
    const HttpClient client;
    auto results = client.get_all(requests);
    skip_on_failure(state, results);
    benchmark::DoNotOptimize(results);
  }
}
BENCHMARK(BM_BatchOf50Delayed100msColdClient)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
