/*
 * Checks how HttpClient treats redirects: the limit given with the request decides whether one is
 * followed, and exceeding it is an error. Each test points one fake host at another address and
 * then counts requests on both sides, so a hop that should not happen shows up even when the
 * result looks right.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fake_host/fake_host.hpp"
#include "net/http_client.hpp"
#include "support/fake_host_scenario.hpp"

namespace verdrift::net {
namespace {

using fake_host::FakeHost;
using verdrift::testing::scenario_from;

constexpr const char* kToken = "glpat-SECRET-token-value";

// Path and location are pasted into the JSON unescaped, so they must not contain quotes or
// backslashes.
std::string redirect_route(const std::string& path, const std::string& location) {
  return R"({"path": ")" + path + R"(", "status": 302, "headers": {"Location": ")" + location +
         R"("}, "text": "moved"})";
}

TEST(HttpClientRedirects, WithoutFollowingTheRedirectAnswerIsReturnedAndTheTokenStays) {
  FakeHost target(scenario_from(R"({"routes": [{"path": "/steal", "text": "got it"}]})"));
  FakeHost origin(scenario_from(R"({"routes": [)" +
                                redirect_route("/api", target.base_url() + "/steal") + "]}"));

  // The last value, 0, is the redirect limit: the 302 itself becomes the result, not an error.
  const auto result =
      HttpClient().get({origin.base_url() + "/api", {}, {{"PRIVATE-TOKEN", kToken}}, 0});

  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(result->status, 302);
  EXPECT_EQ(result->body, "moved");
  EXPECT_EQ(origin.request_count(), 1U);
  // The target was never contacted, so the header with the token cannot have reached it.
  EXPECT_EQ(target.request_count(), 0U);
}

TEST(HttpClientRedirects, FollowsUpToTheLimitAcrossHosts) {
  FakeHost other(
      scenario_from(R"({"routes": [{"path": "/version", "body": {"version": "abc"}}]})"));
  // The {base_url} placeholder is filled in by the host, whose address is not known when this text
  // is built; the other host already runs, so its address is pasted in.
  FakeHost host(scenario_from(R"({"routes": [)" + redirect_route("/one", "{base_url}/two") + "," +
                              redirect_route("/two", other.base_url() + "/version") + "]}"));
  const HttpClient client;

  // /one to /two to /version makes two redirects, which is exactly the limit.
  const auto followed = client.get({host.base_url() + "/one", {}, {}, 2});
  ASSERT_TRUE(followed) << followed.error().message;
  EXPECT_EQ(followed->status, 200);
  EXPECT_EQ(followed->body, R"({"version":"abc"})");
  EXPECT_EQ(other.request_count(), 1U);

  // With a limit of one, /two's redirect is one too many, and the other host's count stays at 1.
  const auto too_many = client.get({host.base_url() + "/one", {}, {}, 1});
  ASSERT_FALSE(too_many);
  EXPECT_THAT(too_many.error().message, ::testing::HasSubstr("redirect"));
  EXPECT_EQ(other.request_count(), 1U);
}

TEST(HttpClientRedirects, RedirectToAnotherSchemeIsRefused) {
  FakeHost host(scenario_from(R"({"routes": [)" + redirect_route("/file", "file:///etc/passwd") +
                              "," + redirect_route("/ftp", "ftp://127.0.0.1/x") + "]}"));
  const HttpClient client;
  for (const char* path : {"/file", "/ftp"}) {
    // The limit of 5 leaves plenty of room, so the scheme is what causes the refusal.
    const auto result = client.get({host.base_url() + path, {}, {}, 5});
    EXPECT_FALSE(result) << path;
  }
}

}  // namespace
}  // namespace verdrift::net
