// HTTP layer figures against the in-process fake host on loopback.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "fake_host/fake_host.hpp"
#include "fake_host/scenario.hpp"
#include "net/http_client.hpp"

namespace {

using verdrift::fake_host::FakeHost;
using verdrift::net::HttpClient;
using verdrift::net::HttpRequest;

constexpr int kBatch = 50;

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
    requests.push_back({host.base_url() + "/version", {{"n", std::to_string(i)}}, {}});
  }
  return requests;
}

// Fifty requests together, every answer 100 ms late: the batch costs one delay, not fifty.
void BM_FailFastBatchOf50Delayed100ms(benchmark::State& state) {
  const FakeHost host = delayed_host();
  const HttpClient client;
  const auto requests = batch_for(host);
  for (auto _ : state) {
    auto responses = client.get_all_fail_fast(requests);
    if (!responses) state.SkipWithError(responses.error().message.c_str());
    benchmark::DoNotOptimize(responses);
  }
}
BENCHMARK(BM_FailFastBatchOf50Delayed100ms)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with a fresh client each time: fifty new connections per batch.
void BM_FailFastBatchOf50Delayed100msColdClient(benchmark::State& state) {
  const FakeHost host = delayed_host();
  const auto requests = batch_for(host);
  for (auto _ : state) {
    const HttpClient client;
    auto responses = client.get_all_fail_fast(requests);
    if (!responses) state.SkipWithError(responses.error().message.c_str());
    benchmark::DoNotOptimize(responses);
  }
}
BENCHMARK(BM_FailFastBatchOf50Delayed100msColdClient)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
