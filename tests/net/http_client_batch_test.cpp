/*
 * Exercises the batch calls of HttpClient against local fake hosts. get_all returns one result per
 * request in request order, while perform_all passes each result with its index to a callback as
 * it finishes and ends the batch once that callback returns false. Gates and hold counts on the
 * host fix the order of events, so most tests do not rely on timing. The connection tests then
 * count how many connections those calls open.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fake_host/fake_host.hpp"
#include "net/http_client.hpp"
#include "support/fake_host_scenario.hpp"

namespace verdrift::net {
namespace {

using fake_host::FakeHost;
using verdrift::testing::scenario_from;

// Builds plain requests without query pairs or headers, in the order of the paths, so a result's
// index is also its path's index.
std::vector<HttpRequest> requests_to(const std::string& base,
                                     const std::vector<std::string>& paths) {
  std::vector<HttpRequest> requests;
  for (const auto& path : paths) requests.push_back({base + path, {}, {}});
  return requests;
}

// Runs the batch until its first failure, which stops the rest; nothing when all answered.
std::optional<HttpError> first_failure(const HttpClient& client,
                                       const std::vector<HttpRequest>& requests) {
  std::optional<HttpError> failure;
  // Returning true lets the batch go on, returning false ends it. The error is moved out because
  // the result belongs to the call that delivers it.
  client.perform_all(requests, [&failure](std::size_t, HttpResult&& done) {
    if (done) return true;
    failure = std::move(done.error());
    return false;
  });
  return failure;
}

TEST(HttpClientBatch, FiftyRequestsAreAllInFlightAtOnce) {
  // Every answer is held until fifty requests are being handled together.
  FakeHost host(scenario_from(
      R"({"hold_until_in_flight": 50, "routes": [{"path": "/v", "body": {"version": "x"}}]})"));
  // The batch is as large as the host's hold count, so a client that ran fewer at a time would
  // never bring fifty together and would show a lower maximum below.
  const std::vector<HttpRequest> requests(50, HttpRequest{host.base_url() + "/v", {}, {}});

  const auto results = HttpClient().get_all(requests);

  ASSERT_EQ(results.size(), 50U);
  for (const auto& result : results) {
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->body, R"({"version":"x"})");
  }
  EXPECT_EQ(host.max_in_flight(), 50U);
}

TEST(HttpClientBatch, GetAllWaitsForEveryRequestAndKeepsTheirOrder) {
  FakeHost host(scenario_from(R"({"routes": [
      {"path": "/slow", "text": "slow", "delay_ms": 200},
      {"path": "/broken", "failure": "close"},
      {"path": "/fast", "text": "fast"}]})"));

  // The answers finish in another order than they were asked for: /slow takes 200 ms and /fast is
  // not delayed. Results placed by completion would put "fast" ahead of "slow".
  const auto results =
      HttpClient().get_all(requests_to(host.base_url(), {"/slow", "/broken", "/fast"}));

  ASSERT_EQ(results.size(), 3U);
  ASSERT_TRUE(results[0]);
  EXPECT_EQ(results[0]->body, "slow");
  // The failed request keeps its own slot between the two answers and does not end the batch.
  EXPECT_FALSE(results[1]);
  ASSERT_TRUE(results[2]);
  EXPECT_EQ(results[2]->body, "fast");
}

TEST(HttpClientBatch, StoppingAtTheFirstFailureDoesNotWaitForTheSlowOnes) {
  // The slow answers are held until the host stops, and no time-out of the client ends
  // them: a batch that awaited them would never return (ctest's time-out catches it).
  FakeHost host(scenario_from(R"({"routes": [
      {"path": "/slow", "text": "slow", "gate": "never opened"},
      {"path": "/broken", "failure": "close"}]})"));
  HttpSettings patient;
  patient.stall_timeout = std::chrono::hours(24);
  patient.total_timeout = std::chrono::hours(24);

  // Both slow requests stand before the broken one, so a client that worked through results in
  // request order would block on index 0.
  const auto failure = first_failure(HttpClient(patient),
                                     requests_to(host.base_url(), {"/slow", "/slow", "/broken"}));

  ASSERT_TRUE(failure);
  // This is libcurl's wording for a connection closed before any answer, which shows that the
  // failure came from /broken and not from a slow request.
  EXPECT_THAT(failure->message, ::testing::HasSubstr("Empty reply"));
}

TEST(HttpClientBatch, AnAbandonedTransferNeverLeavesItsAnswerForTheNextRequest) {
  FakeHost host(scenario_from(R"({"routes": [
      {"path": "/slow", "text": "slow", "gate": "abandoned"},
      {"path": "/broken", "failure": "close"},
      {"path": "/fast", "text": "fast"}]})"));
  // One client has to serve the whole test: a new one would share no connection with the abandoned
  // transfer and prove nothing.
  const HttpClient client;
  ASSERT_TRUE(first_failure(client, requests_to(host.base_url(), {"/slow", "/broken"})));
  host.open_gate("abandoned");  // its answer now arrives while the next requests run
  // Several rounds give the late answer more than one chance to turn up in place of "fast".
  for (int i = 0; i < 3; ++i) {
    const auto result = client.get({host.base_url() + "/fast", {}, {}});
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->body, "fast");
  }
}

TEST(HttpClientBatch, StatusCodesAreNotFailures) {
  FakeHost host(scenario_from(R"({"routes": [{"path": "/ok", "text": "ok"}]})"));
  // The scenario has no route for /missing, and the host answers it with 404. That still counts as
  // a result, since an error is reserved for requests that got no usable answer.
  const auto results = HttpClient().get_all(requests_to(host.base_url(), {"/ok", "/missing"}));
  // at() throws when the batch returned too few results, so the plain indexing further down stays
  // in range.
  ASSERT_TRUE(results.at(0)) << results[0].error().message;
  ASSERT_TRUE(results.at(1)) << results[1].error().message;
  EXPECT_EQ(results[0]->status, 200);
  EXPECT_EQ(results[1]->status, 404);
}

TEST(HttpClientBatch, PerformAllStopsCallingBackOnceToldToStop) {
  // The later answers are let go only once the first has been reported.
  FakeHost host(scenario_from(R"({"routes": [
      {"path": "/first", "text": "1"},
      {"path": "/later", "text": "2", "gate": "first reported"}]})"));
  std::vector<std::size_t> reported;

  // Just index 1 can be answered at first, as both /later requests wait at the gate.
  HttpClient().perform_all(requests_to(host.base_url(), {"/later", "/first", "/later"}),
                           [&](std::size_t index, HttpResult&& result) {
                             EXPECT_TRUE(result);
                             reported.push_back(index);
                             // Opened from inside the callback, once for each /later request. Both
                             // answers may therefore be under way when false is returned, and
                             // neither may be reported any more.
                             host.open_gate("first reported");
                             host.open_gate("first reported");
                             return false;
                           });

  EXPECT_EQ(reported, std::vector<std::size_t>{1});
}

TEST(HttpClientBatch, EmptyBatchSucceedsWithNothing) {
  const HttpClient client;
  // With no requests the callback is not called, so no failure is recorded and the call returns
  // instead of waiting.
  EXPECT_FALSE(first_failure(client, {}));
  EXPECT_TRUE(client.get_all({}).empty());
}

TEST(HttpClientConnections, SequentialRequestsToOneHostShareOneConnection) {
  FakeHost host(scenario_from(R"({"routes": [{"path": "/p", "text": "ok"}]})"));
  const HttpClient client;
  for (int i = 0; i < 5; ++i) {
    // The query differs on each round, so reuse of the connection depends on the host and not on
    // the whole url.
    const auto result = client.get({host.base_url() + "/p", {{"i", std::to_string(i)}}, {}});
    ASSERT_TRUE(result) << result.error().message;
  }
  // A batch call has to draw on the same connections as the single calls: five gets and one batch
  // request make six requests over one connection.
  const auto batch = client.get_all(requests_to(host.base_url(), {"/p"}));
  ASSERT_TRUE(batch.at(0));
  EXPECT_EQ(host.request_count(), 6U);
  EXPECT_EQ(host.connection_count(), 1U);
}

TEST(HttpClientConnections, AClientUsedFromSeveralThreadsAnswersEachOfThem) {
  FakeHost host(scenario_from(R"({"routes": [{"path": "/p", "text": "ok", "delay_ms": 20}]})"));
  const HttpClient client;
  std::vector<std::thread> threads;
  // Atomic because eight threads add to it at once.
  std::atomic<int> successes{0};
  for (int t = 0; t < 8; ++t) {
    // The threads share one client without a lock of their own, so the client has to keep their
    // transfers apart.
    threads.emplace_back([&] {
      for (int i = 0; i < 5; ++i) {
        const auto results = client.get_all(requests_to(host.base_url(), {"/p", "/p"}));
        for (const auto& result : results) successes += result ? 1 : 0;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // 8 threads times 5 rounds times 2 requests gives 80 answers; a result lost or handed to the
  // wrong thread would lower the count.
  EXPECT_EQ(successes.load(), 80);
  // Connections are kept and reused rather than opened per request.
  EXPECT_LT(host.connection_count(), 80U);
}

}  // namespace
}  // namespace verdrift::net
