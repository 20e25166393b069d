/*
 * Checks that once a host has answered with 429 and a waiting time, the client itself refuses
 * requests to that host until the time is over. The refusal has to hold across get, run_queue and
 * get_all, and must leave other hosts alone. Both tests replace the client's clock with a
 * variable, so time moves just when they move it, and the hosts' request counts show what was
 * really sent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fake_host/fake_host.hpp"
#include "net/http_client.hpp"
#include "net/rate_limits.hpp"
#include "net/request_queue.hpp"
#include "support/fake_host_scenario.hpp"

namespace verdrift::net {
namespace {

using fake_host::FakeHost;
using std::chrono::system_clock;
using verdrift::testing::scenario_from;
using namespace std::chrono_literals;

HttpRequest get(const std::string& url) { return HttpRequest{url, {}, {}}; }

// A host that has said stop is sent nothing until the time it named; the others are asked as
// usual, and the queue and the batch calls both hold to it.
TEST(HttpClientRateLimit, NoRequestGoesToAStoppedHostUntilItsReset) {
  FakeHost limited(scenario_from(R"({"routes": [{"path": "/v", "status": 429,
      "headers": {"retry-after": "60", "ratelimit-remaining": "0"},
      "body": {"message": "Retry later"}}]})"));
  FakeHost other(scenario_from(R"({"routes": [{"path": "/v", "text": "ok"}]})"));
  system_clock::time_point now{std::chrono::seconds(1'797'328'800)};
  HttpSettings settings;
  // The clock reads now by reference, so stepping the variable moves the client's time; now has to
  // outlive the client.
  settings.clock = [&now] { return now; };
  const HttpClient client(settings);

  const auto first = client.get(get(limited.base_url() + "/v"));
  ASSERT_FALSE(first.has_value());
  EXPECT_TRUE(first.error().rate_limited);
  // The header asks for 60 seconds, so the reset is 60 seconds after the clock's present value.
  // The 429 comes back as an error, not as a result with a status.
  EXPECT_EQ(first.error().message, rate_limit_message(now + 60s, now));
  EXPECT_EQ(first.error().url, limited.base_url() + "/v");

  RequestQueue queue;
  std::vector<HttpResult> results;
  // Three of the four requests go to the stopped host, with the other host's in between, so a
  // refusal must not end the run.
  for (const auto* host : {&limited, &limited, &other, &limited}) {
    queue.submit(get(host->base_url() + "/v"),
                 [&results](HttpResult&& result) { results.push_back(std::move(result)); });
  }
  client.run_queue(queue, 4);
  ASSERT_EQ(results.size(), 4U);
  int refused = 0;
  for (const auto& result : results) {
    if (!result) {
      // The clock has not moved, so the reset and the time left are the same as in the first error
      // and the texts match exactly.
      EXPECT_EQ(result.error().message, first.error().message);
      ++refused;
    }
  }
  EXPECT_EQ(refused, 3);
  const std::vector<HttpRequest> batch = {get(limited.base_url() + "/v"),
                                          get(other.base_url() + "/v")};
  const auto answers = client.get_all(batch);
  EXPECT_FALSE(answers[0].has_value());
  EXPECT_TRUE(answers[1].has_value());
  // Still just the very first request: three from the queue and one from the batch were refused
  // here. The other host got one from each.
  EXPECT_EQ(limited.request_count(), 1U);
  EXPECT_EQ(other.request_count(), 2U);

  // One second before the reset the host is still off limits; the next step lands exactly on 60
  // seconds, and that moment already counts as free.
  now += 59s;
  EXPECT_FALSE(client.get(get(limited.base_url() + "/v")).has_value());
  EXPECT_EQ(limited.request_count(), 1U);
  now += 1s;
  // The host answers 429 again, so the result says nothing useful; the request count shows that it
  // was sent.
  static_cast<void>(client.get(get(limited.base_url() + "/v")));
  EXPECT_EQ(limited.request_count(), 2U);
}

// A version url that redirects: the stop belongs to the host that answered, not to the one
// asked, which never said stop.
TEST(HttpClientRateLimit, AStopAfterARedirectHoldsForTheHostThatAnswered) {
  FakeHost answering(scenario_from(R"({"routes": [{"path": "/v", "status": 429,
      "headers": {"Retry-After": "3600"}, "body": {"message": "Retry later"}}]})"));
  // Built after the answering host, because the Location header needs that host's address.
  FakeHost asked(scenario_from(R"({"routes": [
      {"path": "/moved", "status": 302, "headers": {"Location": ")" +
                               answering.base_url() + R"(/v"}, "text": "moved"},
      {"path": "/api", "text": "ok"}]})"));
  system_clock::time_point now{std::chrono::seconds(1'797'328'800)};
  HttpSettings settings;
  settings.clock = [&now] { return now; };
  const HttpClient client(settings);
  HttpRequest redirected = get(asked.base_url() + "/moved");
  // The chain has one redirect, which this limit allows.
  redirected.max_redirects = 2;

  const auto limited = client.get(redirected);
  ASSERT_FALSE(limited.has_value());
  EXPECT_TRUE(limited.error().rate_limited);
  // The error names the url the caller asked for, even though the stop is recorded for the host
  // behind the redirect.
  EXPECT_EQ(limited.error().url, asked.base_url() + "/moved");

  const auto other_path = client.get(get(asked.base_url() + "/api"));
  ASSERT_TRUE(other_path.has_value()) << other_path.error().message;
  EXPECT_EQ(other_path->body, "ok");
  const auto direct = client.get(get(answering.base_url() + "/v"));
  ASSERT_FALSE(direct.has_value());
  EXPECT_TRUE(direct.error().rate_limited);
  // The one request counted is the redirected one; the direct request was refused before it was
  // sent.
  EXPECT_EQ(answering.request_count(), 1U);
}

}  // namespace
}  // namespace verdrift::net
