/*
 * Tests the fake host inside the test process, over real HTTP on the local machine. Each test
 * builds a host from a small JSON scenario and sends requests to its base URL. It then compares
 * the answers with what the host recorded. The later tests turn to timing: stopping with
 * connections open, and answers held back by a gate.
 */
#include "fake_host/fake_host.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/http_client.hpp"
#include "support/fake_host_scenario.hpp"

namespace verdrift::fake_host {
namespace {

using verdrift::testing::scenario_from;

TEST(FakeHost, MatchesMethodPathAndExactQueryOrder) {
  FakeHost host(scenario_from(R"({"routes": [
      {"path": "/p", "query": [["a", "1"], ["b", "x y"]], "text": "with query"},
      {"path": "/p", "text": "any query"},
      {"method": "POST", "path": "/only-post", "text": "posted"}]})"));
  const net::HttpClient client;
  const std::string base = host.base_url();
  struct Case {
    net::HttpRequest request;
    long status;
    std::string body;
  };
  // The first route wants a before b, so the swapped query falls through to the route without a
  // query, which takes any. A trailing slash makes another path, and a GET does not match the POST
  // route.
  const std::vector<Case> cases = {
      {{base + "/p", {{"a", "1"}, {"b", "x y"}}, {}}, 200, "with query"},
      {{base + "/p", {{"b", "x y"}, {"a", "1"}}, {}}, 200, "any query"},
      {{base + "/p", {}, {}}, 200, "any query"},
      {{base + "/p/", {}, {}}, 404, R"({"message":"404 Not Found"})"},
      {{base + "/only-post", {}, {}}, 404, R"({"message":"404 Not Found"})"},
  };
  for (const auto& c : cases) {
    const auto result = client.get(c.request);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->status, c.status) << c.request.url;
    EXPECT_EQ(result->body, c.body) << c.request.url;
  }
  // The two requests answered with 404 are counted too, which makes five.
  EXPECT_EQ(host.request_count(), cases.size());
}

TEST(FakeHost, RecordsRawPathAndSubstitutesItsBaseUrl) {
  FakeHost host(scenario_from(R"({"routes": [
      {"path": "/branches/feature%2Fx", "status": 302,
       "headers": {"Location": "{base_url}/next"}, "text": "see {base_url}/next"}]})"));
  // The %2F must reach the record undecoded, or a branch named feature/x would look like two path
  // segments.
  const auto result = net::HttpClient().get({host.base_url() + "/branches/feature%2Fx", {}, {}});
  ASSERT_TRUE(result) << result.error().message;
  // The redirect itself is handed back and not followed, which is why just one request is recorded
  // below.
  EXPECT_EQ(result->status, 302);
  EXPECT_EQ(result->body, "see " + host.base_url() + "/next");
  const auto seen = host.requests();
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].path, "/branches/feature%2Fx");
  EXPECT_EQ(seen[0].header("host"), "127.0.0.1:" + std::to_string(host.port()));
}

TEST(FakeHost, StopsPromptlyWithHangingAnswersAndIdleConnections) {
  FakeHost host(scenario_from(R"({"routes": [
      {"path": "/ok", "text": "ok"}, {"path": "/stuck", "failure": "hang"}]})"));
  // Only the hanging answer gets the short stall time-out: under a sanitizer's slowdown even a
  // prompt answer can take longer than that.
  const net::HttpClient patient;
  net::HttpSettings settings;
  settings.stall_timeout = std::chrono::milliseconds(200);
  const net::HttpClient impatient(settings);
  ASSERT_TRUE(patient.get({host.base_url() + "/ok", {}, {}}));  // stays kept alive
  // This client gives up after 200 ms, while the host still has the hanging answer on its hands
  // when stop() is called.
  EXPECT_FALSE(impatient.get({host.base_url() + "/stuck", {}, {}}));
  // A kept-alive idle connection or a hanging answer would keep stop() waiting for
  // seconds; ctest's time-out catches a stop that never returns.
  host.stop();
  // Uses the client that had the open connection, so neither that one nor a new one may be served
  // any more.
  EXPECT_FALSE(patient.get({host.base_url() + "/ok", {}, {}}));
}

TEST(FakeHost, AGatedAnswerWaitsForItsGateToBeOpenedOnce) {
  FakeHost host(scenario_from(R"({"routes": [
      {"path": "/held", "text": "held", "gate": "g"},
      {"path": "/opener", "text": "opened", "opens_gate": "g"}]})"));
  const net::HttpClient client;
  // Guards events, which the held thread and the test's own thread both append to.
  std::mutex mutex;
  std::vector<std::string> events;
  const auto note = [&](const std::string& event) {
    std::scoped_lock lock(mutex);
    events.push_back(event);
  };
  std::thread held([&] {
    const auto result = client.get({host.base_url() + "/held", {}, {}});
    note(result ? result->body : result.error().message);
  });
  // Makes sure the held request has arrived before the gate is opened, so this part covers a
  // request that waits.
  ASSERT_TRUE(host.wait_for_requests(1, std::chrono::seconds(10)));
  // Noted before the opener is sent. If the gate did not hold, "held" could come first.
  note("opening");
  ASSERT_TRUE(client.get({host.base_url() + "/opener", {}, {}}));
  // After the join nothing else writes to events, so it is read without the mutex.
  held.join();
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "held"}));

  // Opened from outside before the request comes: the opening waits for it.
  httplib::Client control("127.0.0.1", host.port());
  const auto opened = control.Post("/_fake_host/gates/g/open");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->status, 200);
  const auto result = client.get({host.base_url() + "/held", {}, {}});
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(result->body, "held");
  // The three are two requests for /held and one for /opener.
  EXPECT_EQ(host.request_count(), 3U) << "the control request is not recorded";
}

}  // namespace
}  // namespace verdrift::fake_host
