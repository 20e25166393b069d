// Commit-diff figures: one run against slow hosts, and decoding a large compare answer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "client/fixture_loader.hpp"
#include "client/github/github_decode.hpp"
#include "client/gitlab/gitlab_decode.hpp"
#include "fake_host/fake_host.hpp"
#include "services/commit_diff/commit_diff_service.hpp"

namespace {

using nlohmann::json;
using namespace verdrift;
using verdrift::testing::read_fixture;

// Builds a commit id of 40 hex digits from a number, padded with zeros on the left: sha(0) ends in
// 1, sha(1) ends in 9e3779b2. The odd multiplier keeps the ids of different numbers distinct, and
// the same number gives the same id again, which the parent links and the routes below depend on.
std::string sha(std::size_t i) {
  std::ostringstream out;
  out << std::hex;
  // A stream's width holds for just the next value written, so it has to be set before the number
  // goes out.
  out.width(40);
  out.fill('0');
  out << (i * 2654435761U + 1);
  return out.str();
}

// A compare answer of `count` commits shaped like the fixture's (user objects, verification,
// tree, several URLs), with the fixture's files list around them.
std::string github_compare(std::size_t count) {
  json body = json::parse(read_fixture("github/compare.json"));
  // Copied out before the list is emptied below. The fixture has to hold at least two commits, as
  // the second one is the model.
  const json model = body["commits"][1];
  body["commits"] = json::array();
  for (std::size_t i = 0; i < count; ++i) {
    json c = model;
    c["sha"] = sha(i);
    c["commit"]["message"] = "Change " + std::to_string(i) + "\n\nWith a longer body line.";
    // The parent of commit i is commit i + 1, so the list forms one chain with the newest first.
    // The last parent, sha(count), is not in the list itself.
    c["parents"] = json::array({{{"url", "https://api.github.acme.test/x"}, {"sha", sha(i + 1)}}});
    body["commits"].push_back(c);
  }
  return body.dump();
}

std::string gitlab_compare(std::size_t count) {
  json body = json::parse(read_fixture("gitlab/compare.json"));
  // The first commit is the model here, so one commit in the fixture is enough.
  const json model = body["commits"][0];
  body["commits"] = json::array();
  for (std::size_t i = 0; i < count; ++i) {
    json c = model;
    c["id"] = sha(i);
    c["short_id"] = sha(i).substr(0, 8);
    c["parent_ids"] = json::array({sha(i + 1)});
    body["commits"].push_back(c);
  }
  return body.dump();
}

void BM_DecodeGithubCompare250(benchmark::State& state) {
  // Built before the loop, so making the body is not part of the measured time.
  const std::string body = github_compare(250);
  for (auto _ : state) {
    auto decoded = client::github::decode_commits(body);
    // The count is checked too, so a decoder that drops commits cannot pass for a fast one.
    if (!decoded || decoded->commits.size() != 250) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(decoded);
  }
  // Total bytes over all iterations, from which the library derives a throughput.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
  state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_DecodeGithubCompare250)->Unit(benchmark::kMillisecond)->Repetitions(9);

void BM_DecodeGitlabCompare250(benchmark::State& state) {
  const std::string body = gitlab_compare(250);
  for (auto _ : state) {
    auto decoded = client::gitlab::decode_commits(body);
    if (!decoded || decoded->commits.size() != 250) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
  state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_DecodeGitlabCompare250)->Unit(benchmark::kMillisecond)->Repetitions(9);

// For comparison: a whole-document parse of the same GitHub body.
void BM_DomParseGithubCompare250(benchmark::State& state) {
  // The same 250-commit body as the GitHub decoding benchmark, so the two times can be compared
  // directly.
  const std::string body = github_compare(250);
  for (auto _ : state) benchmark::DoNotOptimize(json::parse(body));
}
BENCHMARK(BM_DomParseGithubCompare250)->Unit(benchmark::kMillisecond)->Repetitions(3);

fake_host::Route route(std::string path, std::string body) {
  fake_host::Route r;
  r.path = std::move(path);
  r.body = std::move(body);
  return r;
}

// Every answer takes 100 ms: the two version requests overlap, then compare, project and
// branch follow one another, so a run costs four round trips.
constexpr int kDelayMs = 100;
void BM_CommitDiffRunWith100msHosts(benchmark::State& state) {
  // These two ids tie the hosts together: the version routes hand them out, and the compare route
  // below is found under exactly these values.
  const std::string qa = sha(1);
  const std::string prod = sha(2);
  fake_host::Scenario versions;
  versions.delay = std::chrono::milliseconds(kDelayMs);
  versions.routes = {route("/qa/version", json{{"version", qa}}.dump()),
                     route("/prod/version", json{{"version", prod}}.dump())};
  fake_host::Scenario repository;
  repository.delay = std::chrono::milliseconds(kDelayMs);
  // The compare path names prod first and qa second, so prod is the base and the answer lists what
  // qa has beyond it. Swapping them would leave the request without a matching route.
  repository.routes = {
      route("/repos/acme-payments/billing/compare/" + prod + "..." + qa, github_compare(30)),
      route("/repos/acme-payments/billing", read_fixture("github/repo.json")),
      route("/repos/acme-payments/billing/branches/main", read_fixture("github/branch.json"))};
  fake_host::FakeHost version_host(versions);
  fake_host::FakeHost repository_host(repository);

  // One HTTP client serves all three API clients and lives across the iterations, so its set-up is
  // not measured.
  const auto http = std::make_shared<const net::HttpClient>();
  const services::commit_diff::CommitDiffService service(
      http, std::make_shared<const client::gitlab::GitlabClient>("glpat-bench", http),
      std::make_shared<const client::github::GithubClient>("ghp_bench", http),
      std::make_shared<const client::service_deployed_version::ServiceDeployedVersionClient>(http));
  const services::Service billing{
      "billing", version_host.base_url() + "/qa/version", version_host.base_url() + "/prod/version",
      services::GithubRepository{repository_host.base_url(), "acme-payments", "billing"}};
  for (auto _ : state) {
    auto diff = service.run(billing);
    if (!diff) state.SkipWithError("run failed");
    benchmark::DoNotOptimize(diff);
  }
}
// Wall time is what counts, as a run mostly waits for the hosts and CPU time would hide that. At
// about 400 ms a run, five iterations take some two seconds per repetition.
BENCHMARK(BM_CommitDiffRunWith100msHosts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(3);

}  // namespace
