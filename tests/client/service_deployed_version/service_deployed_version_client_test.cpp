/*
 * Runs the version client against a local fake host and checks what it returns, what it logs and
 * what it sends. A good body yields its version text untouched, whatever the status code. A
 * failure must leave a single log record and a reason that names the environment, the status if
 * there was an answer, and the url stripped of credentials and query. The host has to outlive the
 * calls made to it, except where a refused connection is the point.
 */
#include "client/service_deployed_version/service_deployed_version_client.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/client_test_support.hpp"
#include "support/log_capture.hpp"

namespace verdrift::client::service_deployed_version {
namespace {

using fake_host::FakeHost;
using testing::LogCapture;
using testing::quick_http;
using testing::route;
using testing::scenario_of;

// The body decides, not the status: the 500 answer still yields 9f8e7d6, and the spaces and line
// feed around a version are kept.
TEST(VersionClient, VersionIsReturnedUnchangedWhateverTheStatus) {
  FakeHost host(scenario_of({
      route("/billing/version", R"({"version":"a1b2c3d","build":{"number":812},"uptime":null})"),
      route("/spaced/version", R"({"version":"  a1b2c3d \n"})"),
      route("/down/version", R"({"version":"9f8e7d6","status":"DOWN"})", 500),
  }));
  const ServiceDeployedVersionClient client(quick_http());
  // Comparing the whole result with the text also fails when it holds an error, so no separate
  // check for a value is needed.
  EXPECT_EQ(client.get_version_hash(host.base_url() + "/billing/version", Environment::Qa),
            "a1b2c3d");
  EXPECT_EQ(client.get_version_hash(host.base_url() + "/spaced/version", Environment::Qa),
            "  a1b2c3d \n");
  EXPECT_EQ(client.get_version_hash(host.base_url() + "/down/version", Environment::Production),
            "9f8e7d6");
  // Looks at what the host received: version requests carry neither of the two token headers, nor
  // a query.
  for (const auto& request : host.requests()) {
    EXPECT_EQ(request.header_count("Authorization"), 0U);
    EXPECT_EQ(request.header_count("PRIVATE-TOKEN"), 0U);
    EXPECT_TRUE(request.query.empty());
  }
}

TEST(VersionClient, FailuresNameTheEnvironmentAndCarryTheError) {
  FakeHost host(scenario_of({
      route("/number", R"({"version":1234})"),
      route("/missing", R"({"commit":"a1b2c3d"})"),
      route("/html", "<html>Service Unavailable</html>", 503),
  }));
  // Address of a host that is destroyed at the end of the inner block, before the client asks it.
  // The cases using it therefore expect no status.
  std::string gone;
  {
    FakeHost stopped(scenario_of({}));
    gone = stopped.base_url() + "/version";
  }
  const std::string with_secrets = host.base_url().insert(7, "bot:pw@") + "/html?token=t0k";
  struct Case {
    std::string url;
    Environment environment;
    const char* message;
    // What the failure's reason carries: the status of an answer, the url asked (without
    // user information or query) when there was one to ask.
    std::optional<long> status;
    std::string shown_url;
  };
  // The log message says PROD where the reason says Production, so the two are expected
  // separately. The last two urls cannot be fetched over http; they have no status, and an empty
  // shown_url leaves their url unchecked.
  const std::vector<Case> cases = {
      {host.base_url() + "/number", Environment::Qa, "Failure when getting service QA hash", 200,
       host.base_url() + "/number"},
      {host.base_url() + "/missing", Environment::Production,
       "Failure when getting service PROD hash", 200, host.base_url() + "/missing"},
      {host.base_url() + "/html", Environment::Qa, "Failure when getting service QA hash", 503,
       host.base_url() + "/html"},
      {with_secrets, Environment::Production, "Failure when getting service PROD hash", 503,
       host.base_url() + "/html"},
      {gone, Environment::Qa, "Failure when getting service QA hash", std::nullopt, gone},
      {gone, Environment::Production, "Failure when getting service PROD hash", std::nullopt, gone},
      {"file:///etc/hostname", Environment::Qa, "Failure when getting service QA hash",
       std::nullopt, ""},
      {"not a url", Environment::Production, "Failure when getting service PROD hash", std::nullopt,
       ""},
  };
  const ServiceDeployedVersionClient client(quick_http());
  for (const auto& c : cases) {
    // Created anew for each case and before the call, so the single record counted below belongs
    // to this call.
    const LogCapture logs;
    const auto result = client.get_version_hash(c.url, c.environment);
    ASSERT_FALSE(result.has_value()) << c.url;
    EXPECT_EQ(result.error().kind, ServiceDeployedVersionClientError::Generic);
    const auto records = logs.records();
    ASSERT_EQ(records.size(), 1U) << c.url;
    EXPECT_EQ(records[0].level, spdlog::level::err);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(records[0].message.rfind(std::string(c.message) + " error=\"", 0), 0U)
        << records[0].message;

    ASSERT_TRUE(result.error().reason.has_value()) << c.url;
    const FailureReason& reason = *result.error().reason;
    const std::string name = c.environment == Environment::Qa ? "QA" : "Production";
    EXPECT_EQ(reason.environment, name) << c.url;
    EXPECT_EQ(reason.status, c.status) << c.url;
    if (!c.shown_url.empty()) {
      EXPECT_EQ(reason.url, c.shown_url) << c.url;
    }
    EXPECT_TRUE(reason.line().starts_with(name + ": ")) << reason.line();
    // `pw` and `t0k` occur only in the url with secrets, but the checks are harmless for the other
    // cases.
    EXPECT_EQ(reason.line().find("pw"), std::string::npos) << reason.line();
    EXPECT_EQ(reason.line().find("t0k"), std::string::npos) << reason.line();
  }
}

// A pipeline's environment is named as configured, made visible.
TEST(VersionClient, APipelineEnvironmentIsNamedInTheReason) {
  // Feeds a transport failure straight into the static step that reads an answer, so no host is
  // needed. The escape byte in the name must come out as the visible symbol U+241B, and `?x=1`
  // must be gone from the url.
  auto failed = ServiceDeployedVersionClient::read_version(
      tl::unexpected(net::HttpError{"Couldn't connect to server", "http://h/v?x=1"}),
      "stag\x1bing");
  ASSERT_FALSE(failed.has_value());
  ASSERT_TRUE(failed.error().reason.has_value());
  EXPECT_EQ(failed.error().reason->line(),
            "stag\u241bing: Couldn't connect to server (http://h/v)");
}

TEST(VersionClient, FollowsAFewRedirects) {
  auto hop = [](std::string from, std::string to) {
    auto r = route(std::move(from), "", 302);
    // The target keeps the {base_url} placeholder because the routes are built before the host
    // exists and has an address.
    r.headers = {{"Location", "{base_url}" + to}};
    return r;
  };
  // /v takes two redirects to reach its version, while /loop points to itself and can end only
  // through a limit on redirects.
  FakeHost host(scenario_of({hop("/v", "/v1"), hop("/v1", "/v2"),
                             route("/v2", R"({"version":"a1b2c3d"})"), hop("/loop", "/loop")}));
  const ServiceDeployedVersionClient client(quick_http());
  EXPECT_EQ(client.get_version_hash(host.base_url() + "/v", Environment::Qa), "a1b2c3d");
  // Starts after the successful request, so the one record counted is that of the loop: one for
  // the whole chain, not one per hop.
  const LogCapture logs;
  EXPECT_FALSE(client.get_version_hash(host.base_url() + "/loop", Environment::Qa).has_value());
  EXPECT_EQ(logs.records().size(), 1U);
}

}  // namespace
}  // namespace verdrift::client::service_deployed_version
