/*
 * Checks how HttpClient works through a RequestQueue. run_queue starts what has been submitted,
 * keeps each host within the given limit, and hands each result to its request's callback;
 * callbacks may submit more, and the call returns once nothing is left. A stop token or cancel_all
 * ends the run early. The counters and lists that callbacks fill are read after run_queue has
 * returned.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "fake_host/fake_host.hpp"
#include "net/http_client.hpp"
#include "net/request_queue.hpp"
#include "runtime/joining_thread.hpp"
#include "runtime/stop_token.hpp"
#include "support/fake_host_scenario.hpp"

namespace verdrift::net {
namespace {

using fake_host::FakeHost;
using verdrift::testing::scenario_from;
using namespace std::chrono_literals;

HttpRequest get(const std::string& url) { return HttpRequest{url, {}, {}}; }

TEST(HttpClientQueue, EachHostGetsAtMostItsLimitInFlightAndEveryRequestIsAnswered) {
  // Held until eight are in flight, so the limit is reached however slowly the client runs.
  const auto scenario =
      R"({"hold_until_in_flight": 8, "routes": [{"path": "/v", "text": "ok", "delay_ms": 30}]})";
  // Two hosts built from the same scenario keep separate counts, so each one's maximum can be
  // checked on its own.
  FakeHost first(scenario_from(scenario));
  FakeHost second(scenario_from(scenario));
  RequestQueue queue;
  int answered = 0;
  for (int i = 0; i < 60; ++i) {
    // Submitting to the hosts in turn gives each of them 60 requests, far more than the limit, so
    // most have to wait for a free place.
    for (const auto* host : {&first, &second}) {
      queue.submit(get(host->base_url() + "/v"), [&answered](HttpResult&& result) {
        EXPECT_TRUE(result) << result.error().message;
        ++answered;
      });
    }
  }

  HttpClient().run_queue(queue, 8);

  EXPECT_EQ(answered, 120);
  // The limit is per host: both reach it, neither passes it.
  EXPECT_EQ(first.max_in_flight(), 8U);
  EXPECT_EQ(second.max_in_flight(), 8U);
}

TEST(HttpClientQueue, CallbacksHandInFollowUpsThatJoinTheSameRun) {
  FakeHost host(scenario_from(R"({"routes": [
      {"path": "/a", "text": "a"}, {"path": "/b", "text": "b"}, {"path": "/c", "text": "c"}]})"));
  RequestQueue queue;
  std::vector<std::string> chain;
  const std::string base = host.base_url();
  queue.submit(get(base + "/a"), [&](HttpResult&& a) {
    // The result is read without a check because /a always answers here. The next request is
    // submitted from inside the callback, while the run is still going on.
    chain.push_back(a->body);
    // Refused before anything is sent: its callback still runs, and may go on.
    queue.submit(get(base + "/bad\nurl"), [&](HttpResult&& refused) {
      chain.push_back(refused ? "sent" : "refused");
      queue.submit(get(base + "/b"), [&](HttpResult&& b) {
        chain.push_back(b->body);
        queue.submit(get(base + "/c"), [&](HttpResult&& c) { chain.push_back(c->body); });
      });
    });
  });

  HttpClient().run_queue(queue, 4);

  EXPECT_EQ(chain, (std::vector<std::string>{"a", "refused", "b", "c"}));
  // /a, /b and /c reached the host; the url with the line break did not, although its callback
  // ran.
  EXPECT_EQ(host.request_count(), 3U);
}

TEST(HttpClientQueue, FollowUpsGoAheadOfNewWorkWaitingOnTheSameHost) {
  FakeHost host(scenario_from(R"({"routes": [{"path": "/a", "text": "a"}, {"path": "/b",
      "text": "b"}, {"path": "/c", "text": "c"}, {"path": "/a2", "text": "a2"},
      {"path": "/a3", "text": "a3"}]})"));
  const std::string base = host.base_url();
  RequestQueue queue;
  const auto ignore = [](HttpResult&&) {};
  // One at a time: /b and /c wait while /a runs, and /a's follow-ups arrive after them.
  queue.submit(get(base + "/a"), [&](HttpResult&&) {
    queue.submit(
        get(base + "/a2"),
        [&](HttpResult&&) {
          queue.submit(get(base + "/a3"), ignore, RequestQueue::Priority::FollowUp);
        },
        RequestQueue::Priority::FollowUp);
  });
  // Submitted before the run starts, so these two are already waiting when the first follow-up is
  // handed in.
  queue.submit(get(base + "/b"), ignore);
  queue.submit(get(base + "/c"), ignore);

  // The limit of one makes the order visible: with two places, /b could start beside /a and the
  // sequence would not be fixed.
  HttpClient().run_queue(queue, 1);

  std::vector<std::string> order;
  for (const auto& request : host.requests()) order.push_back(request.path);
  // /a3 is submitted last of all and still runs before /b, because a follow-up of a follow-up gets
  // the same priority.
  EXPECT_EQ(order, (std::vector<std::string>{"/a", "/a2", "/a3", "/b", "/c"}));
}

TEST(HttpClientQueue, AStopFailsWhatRunsAndWhatWaitsAtOnce) {
  FakeHost host(scenario_from(R"({"routes": [{"path": "/hang", "failure": "hang"}]})"));
  RequestQueue queue;
  int failed = 0;
  for (int i = 0; i < 10; ++i) {
    queue.submit(get(host.base_url() + "/hang"), [&failed](HttpResult&& result) {
      EXPECT_FALSE(result);
      ++failed;
    });
  }
  runtime::StopSource stop;
  // run_queue blocks this thread, so the stop has to come from another one. It waits until four
  // requests are at the host, since an earlier stop would leave fewer than four sent. The thread
  // is declared after host and stop, which it refers to, and is destroyed before them.
  runtime::JoiningThread stopper([&] {
    host.wait_for_in_flight(4, 5s);
    stop.request_stop();
  });
  const auto start = std::chrono::steady_clock::now();

  HttpClient().run_queue(queue, 4, stop.token());

  // The hanging requests would otherwise hold it for the 30 s stall time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
  // Four were running, six were still waiting their turn: all of them fail.
  EXPECT_EQ(failed, 10);
  // The four failures free four places, and none of the six waiting requests may be sent into
  // them.
  EXPECT_EQ(host.request_count(), 4U);
}

TEST(HttpClientQueue, CancellingTheClientEndsARunningQueue) {
  FakeHost host(scenario_from(R"({"routes": [{"path": "/hang", "failure": "hang"}]})"));
  HttpClient client;
  RequestQueue queue;
  std::string error;
  // The error is read without a check because a hanging request can end only in failure.
  queue.submit(get(host.base_url() + "/hang"),
               [&error](HttpResult&& result) { error = result.error().message; });
  runtime::JoiningThread canceller([&] {
    host.wait_for_in_flight(1, 5s);
    client.cancel_all();
  });

  // No stop token is passed, so apart from a time-out the cancel is what ends this run.
  client.run_queue(queue, 4);

  // The wording tells a cancelled request from one that ran into the stall time-out.
  EXPECT_THAT(error, ::testing::HasSubstr("cancelled"));
}

}  // namespace
}  // namespace verdrift::net
