/*
 * Checks that cancel_all, called while another thread is blocked in a batch, fails the requests in
 * flight and leaves the client refusing later ones. The host's list of received requests tells the
 * test when to cancel and shows that nothing was sent afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "fake_host/fake_host.hpp"
#include "net/http_client.hpp"
#include "support/fake_host_scenario.hpp"

namespace verdrift::net {
namespace {

using fake_host::FakeHost;
using ::testing::HasSubstr;
using verdrift::testing::scenario_from;
using namespace std::chrono_literals;

TEST(HttpClientCancel, FailsRequestsInFlightAtOnceAndLaterOnesWithoutSending) {
  FakeHost host(scenario_from(
      R"({"routes": [{"path": "/hang", "failure": "hang"}, {"path": "/ok", "text": "ok"}]})"));
  HttpClient client;
  const std::vector<HttpRequest> requests = {{host.base_url() + "/hang", {}, {}},
                                             {host.base_url() + "/hang", {}, {}}};
  // get_all blocks, so it needs a thread of its own. The task refers to client and requests, which
  // are declared earlier and so outlive the future that waits for it.
  auto pending = std::async(std::launch::async, [&] { return client.get_all(requests); });
  while (host.requests().size() < 2) std::this_thread::sleep_for(5ms);

  client.cancel_all();
  // The host never answers and no time-out is near: only the cancel can end them, and the
  // message says it did.
  ASSERT_EQ(pending.wait_for(30s), std::future_status::ready);
  for (const auto& result : pending.get()) {
    ASSERT_FALSE(result.has_value());
    EXPECT_THAT(result.error().message, HasSubstr("cancelled"));
  }

  // This route would answer at once, so a failure here can come only from the earlier cancel.
  const auto later = client.get({host.base_url() + "/ok", {}, {}});
  ASSERT_FALSE(later.has_value());
  EXPECT_EQ(host.requests().size(), 2U) << "nothing more was sent";
}

}  // namespace
}  // namespace verdrift::net
