/*
 * Drives the GitHub client against a fake HTTP host and checks both what reaches the host and what
 * the caller gets back. The client lists organizations and repositories by itself, while for a
 * project, a branch or a comparison it only builds the request, which helpers here send and
 * decode. The request tests share one table of operations, so path, query and headers are held to
 * the same rules for each of them. The remaining tests cover failed answers, refused path parts,
 * redirects and parallel listing, mostly by counting requests and captured log records.
 */
#include "client/github/github_client.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/client_test_support.hpp"
#include "client/common/path_segment.hpp"
#include "client/fixture_loader.hpp"
#include "client/github/compare_range.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace verdrift::client::github {
namespace {

using fake_host::FakeHost;
using fake_host::Pairs;
using testing::fetch;
using testing::LogCapture;
using testing::quick_http;
using testing::read_fixture;
using testing::route;
using testing::scenario_of;

// A recognisable value, so the failure test can search the log message for it.
constexpr const char* kToken = "ghp_S3cretTokenValue0123456789";

// A comparison read the way the commit diff service reads one: every request its range asks.
GithubResult<CommitsContract> compare_whole(const net::HttpClient& http,
                                            GithubResult<net::HttpRequest> built) {
  // A request that could not be built, for want of a token or because of a dot segment, ends here
  // with its own error and nothing is sent.
  if (!built) return tl::unexpected(std::move(built.error()));
  CompareRange range(std::move(*built));
  // next() is called twice a turn, once to test and once to send, so this loop relies on it naming
  // the same request until take() has been given the answer.
  while (range.next()) {
    // One failed answer fails the whole comparison; commits from earlier answers are not returned
    // as a partial result.
    if (auto taken = range.take(testing::send_queued(http, *range.next())); !taken) {
      return tl::unexpected(std::move(taken.error()));
    }
  }
  return range.take_result();
}

// Every operation with its request shape; `call` returns whether it succeeded. The lists are
// the client's own calls; the others are built, sent on `http` and read as the service does.
struct Operation {
  const char* name;
  // The path in its escaped form, as the fake host reports it, so %2F and %23 stay visible in the
  // comparison.
  std::string path;
  // Compared for equality with the query received, so an empty list means that no parameter may be
  // sent.
  Pairs query;
  std::string fixture;
  std::function<bool(const GithubClient&, const net::HttpClient& http, const std::string& base)>
      call;
};

// Each entry pairs a request shape with a fixture that one answer can satisfy, because the request
// test expects exactly one request per call.
std::vector<Operation> operations() {
  return {
      {"list_organizations",
       "/user/orgs",
       {{"per_page", "100"}},
       "github/user_orgs.json",
       [](const GithubClient& c, const net::HttpClient&, const std::string& b) {
         return c.list_organizations(b).has_value();
       }},
      {"list_org_projects",
       "/organizations/1234/repos",
       {{"per_page", "100"}},
       "github/org_repos.json",
       [](const GithubClient& c, const net::HttpClient&, const std::string& b) {
         return c.list_org_projects(b, 1234).has_value();
       }},
      {"list_personal_projects",
       "/user/repos",
       {{"per_page", "100"}},
       "github/user_repos.json",
       [](const GithubClient& c, const net::HttpClient&, const std::string& b) {
         return c.list_personal_projects(b).has_value();
       }},
      {"project",
       "/repos/acme-payments/billing.api",
       {},
       "github/repo.json",
       [](const GithubClient& c, const net::HttpClient& http, const std::string& b) {
         const auto project = fetch(http, c.project_request(b, "acme-payments", "billing.api"),
                                    GithubClient::read_project);
         return project.has_value() && project->default_branch == "main";
       }},
      {"branch",
       "/repos/acme-payments/billing/branches/release%2F2026%23hot",
       {},
       "github/branch.json",
       [](const GithubClient& c, const net::HttpClient& http, const std::string& b) {
         // The branch name goes in raw and must arrive as release%2F2026%23hot. An unescaped slash
         // would add a path level, and an unescaped # would start a fragment and cut the name
         // short.
         const auto commit =
             fetch(http, c.branch_request(b, "acme-payments", "billing", "release/2026#hot"),
                   GithubClient::read_branch_last_commit);
         return commit.has_value() && commit->sha.starts_with("c3d4e5f6");
       }},
      {"comparison",
       "/repos/acme-payments/billing/compare/p...q",
       {},
       "github/compare.json",
       [](const GithubClient& c, const net::HttpClient& http, const std::string& b) {
         const auto range =
             compare_whole(http, c.compare_request(b, "acme-payments", "billing", "p", "q"));
         return range.has_value() && !range->commits.empty();
       }},
  };
}

// Runs each operation with and without a slash at the end of the base address. With it, the base
// and /user/orgs join to //user/orgs, so the route gets the same extra slash in front.
TEST(GithubClientRequests, PathQueryAndExactlyTheTwoHeaders) {
  for (const auto& op : operations()) {
    for (const bool trailing_slash : {false, true}) {
      auto r = route((trailing_slash ? "/" : "") + op.path, read_fixture(op.fixture));
      r.query = op.query;
      // A new host for each run keeps the request count at one and requests[0] the one under test.
      FakeHost host(scenario_of({r}));
      const auto http = quick_http();
      const GithubClient client(kToken, http);
      const std::string base = host.base_url() + (trailing_slash ? "/" : "");
      EXPECT_TRUE(op.call(client, *http, base)) << op.name;
      const auto requests = host.requests();
      ASSERT_EQ(requests.size(), 1U) << op.name;
      const auto& request = requests[0];
      EXPECT_EQ(request.path, r.path) << op.name;
      EXPECT_EQ(request.query, op.query) << op.name;
      EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + kToken) << op.name;
      EXPECT_EQ(request.header_count("Authorization"), 1U);
      EXPECT_EQ(request.header("User-Agent"), "verdrift") << op.name;
      EXPECT_EQ(request.header_count("User-Agent"), 1U);
      // PRIVATE-TOKEN is GitLab's way of passing a token and must not appear on a GitHub request.
      EXPECT_EQ(request.header_count("PRIVATE-TOKEN"), 0U);
      EXPECT_EQ(request.header_count("X-GitHub-Api-Version"), 0U);
    }
  }
}

// The host has a good answer ready for each operation, so a failure can only come from the client
// stopping before it sends. The zero request count at the end confirms it.
TEST(GithubClientRequests, MissingTokenSendsNothingAndLogsNothing) {
  std::vector<fake_host::Route> routes;
  for (const auto& op : operations()) routes.push_back(route(op.path, read_fixture(op.fixture)));
  FakeHost host(scenario_of(routes));
  const auto http = quick_http();
  const GithubClient client(std::nullopt, http);
  const LogCapture logs;
  for (const auto& op : operations()) {
    EXPECT_FALSE(op.call(client, *http, host.base_url())) << op.name;
  }
  EXPECT_EQ(client.list_organizations(host.base_url()).error().kind,
            GithubClientError::AccessTokenNotPresent);
  // The batch call is checked apart from the table, since it has its own path through the client
  // and must report the missing token too.
  const std::vector<std::uint64_t> orgs = {1234};
  EXPECT_EQ(client.list_orgs_projects(host.base_url(), orgs).error().kind,
            GithubClientError::AccessTokenNotPresent);
  EXPECT_EQ(compare_whole(*http, client.compare_request(host.base_url(), "o", "r", "p", "q"))
                .error()
                .kind,
            GithubClientError::AccessTokenNotPresent);
  EXPECT_EQ(host.request_count(), 0U);
  EXPECT_TRUE(logs.records().empty());
}

TEST(GithubClientRequests, TokenComesFromTheEnvironmentWhenValidUtf8) {
  FakeHost host(scenario_of({route("/user/orgs", read_fixture("github/user_orgs.json"))}));
  {
    // The variable is set only inside this block, and the client is created within it, so the
    // value cannot leak into the cases below.
    const testing::ScopedEnv env("GITHUB_ACCESS_TOKEN", "ghp_from_env");
    const auto client = GithubClient::from_environment(quick_http());
    ASSERT_TRUE(client.list_organizations(host.base_url()).has_value());
    EXPECT_EQ(host.requests().back().header("Authorization"), "Bearer ghp_from_env");
  }
  // The second value ends in C3, a UTF-8 lead byte with nothing after it, so it is not valid UTF-8
  // and counts as no token. The cast gives both list elements one type, without which the loop
  // would not compile.
  for (const char* value : {static_cast<const char*>(nullptr), "ghp_\xC3"}) {
    const testing::ScopedEnv env("GITHUB_ACCESS_TOKEN", value);
    const auto client = GithubClient::from_environment(quick_http());
    EXPECT_EQ(client.list_organizations(host.base_url()).error().kind,
              GithubClientError::AccessTokenNotPresent);
  }
  // The single request is the one from the first block; neither client without a token added to
  // it.
  EXPECT_EQ(host.request_count(), 1U);
}

// Whatever goes wrong, be it a refused token, a rate limit, an empty 500 or a successful status
// with a body that is not JSON, the caller sees the same error kind. The details go to one error
// record, which must not contain the token.
TEST(GithubClientFailures, ErrorAnswersAreGenericWithOneErrorLineAndNoToken) {
  const std::string path = "/repos/acme-payments/billing/compare/p...q";
  const std::vector<std::pair<const char*, fake_host::Route>> cases = {
      {"401",
       route(
           path,
           R"({"message":"Bad credentials","documentation_url":"https://docs.github.com/rest","status":"401"})",
           401)},
      {"403 rate limit",
       route(
           path,
           R"({"message":"API rate limit exceeded for user ID 583231.","documentation_url":"https://docs.github.com/rest/overview/rate-limits-for-the-rest-api"})",
           403)},
      {"404", route(path, R"({"message":"Not Found","status":"404"})", 404)},
      {"500", route(path, "", 500)},
      {"not json", route(path, "upstream connect error or disconnect/reset before headers")},
  };
  for (const auto& [name, answer] : cases) {
    FakeHost host(scenario_of({answer}));
    const auto http = quick_http();
    const GithubClient client(kToken, http);
    const LogCapture logs;
    const auto result = compare_whole(
        *http, client.compare_request(host.base_url(), "acme-payments", "billing", "p", "q"));
    ASSERT_FALSE(result.has_value()) << name;
    EXPECT_EQ(result.error().kind, GithubClientError::Generic);
    const auto records = logs.records();
    // Stops the test when no record was captured, because the lines below index the first one.
    ASSERT_EQ(records.size(), 1U) << name;
    EXPECT_EQ(records[0].level, spdlog::level::err);
    EXPECT_EQ(records[0].target, "client::github");
    EXPECT_EQ(records[0].message.find(kToken), std::string::npos);
  }
}

// A host naming its default branch `..` must not steer the next request to another path.
TEST(GithubClientSecurity, DotSegmentsAreRefusedWithoutARequest) {
  // No routes are needed, since each call must be refused while its request is being built.
  FakeHost host(scenario_of({}));
  const auto http = quick_http();
  const GithubClient client(kToken, http);
  const LogCapture logs;
  const std::string base = host.base_url();
  EXPECT_EQ(fetch(*http, client.project_request(base, "acme", ".."), GithubClient::read_project)
                .error()
                .kind,
            GithubClientError::Generic);
  EXPECT_EQ(fetch(*http, client.branch_request(base, "acme", "shop", ".."),
                  GithubClient::read_branch_last_commit)
                .error()
                .kind,
            GithubClientError::Generic);
  EXPECT_EQ(compare_whole(*http, client.compare_request(base, ".", "shop", "a", "b")).error().kind,
            GithubClientError::Generic);
  EXPECT_EQ(host.request_count(), 0U);
  const auto records = logs.records();
  // One record per refusal, three in all, each with the shared fixed message.
  ASSERT_EQ(records.size(), 3U);
  for (const auto& record : records) EXPECT_EQ(record.message, kDotSegmentRefused);
}

// The second host would answer with a valid repository, so a client that followed the redirect
// would succeed and be caught by both the error check and the request count there. Staying put
// also means that the bearer token reaches only the host it was meant for.
TEST(GithubClientSecurity, RedirectIsNotFollowedAndTheTokenStaysHome) {
  FakeHost elsewhere(scenario_of({route("/repos/acme/billing", read_fixture("github/repo.json"))}));
  auto moved = route("/repos/acme/billing", R"({"message":"Moved Permanently","url":"x"})", 301);
  moved.headers = {{"Location", elsewhere.base_url() + "/repos/acme/billing"}};
  FakeHost host(scenario_of({moved}));
  const auto http = quick_http();
  const GithubClient client(kToken, http);
  EXPECT_EQ(fetch(*http, client.project_request(host.base_url(), "acme", "billing"),
                  GithubClient::read_project)
                .error()
                .kind,
            GithubClientError::Generic);
  EXPECT_EQ(host.request_count(), 1U);
  EXPECT_EQ(elsewhere.request_count(), 0U);
}

TEST(GithubClientBatch, RepositoriesOfManyOrganizationsAtOnce) {
  auto scenario =
      scenario_of({route("/organizations/1234/repos", read_fixture("github/org_repos.json")),
                   route("/organizations/98765/repos", "[]")});
  // Requests made one after another would peak at one in flight; the check for a peak of two at
  // the end shows that both were open together.
  scenario.hold_until_in_flight = 2;
  FakeHost host(scenario);
  const GithubClient client(kToken, quick_http());
  const std::vector<std::uint64_t> ids = {1234, 98765};
  const auto result = client.list_orgs_projects(host.base_url(), ids);
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->size(), 2U);
  // Results stand in the order of the ids asked, not of arrival: index 0 belongs to 1234. An
  // organization without repositories keeps its place as an empty list.
  EXPECT_EQ((*result)[0][0].owner.login, "acme-payments");
  EXPECT_TRUE((*result)[1].empty());
  EXPECT_EQ(host.max_in_flight(), 2U);
}

}  // namespace
}  // namespace verdrift::client::github
