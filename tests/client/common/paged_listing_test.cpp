#include "client/common/paged_listing.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "client/client_test_support.hpp"
#include "client/github/github_client.hpp"
#include "client/gitlab/gitlab_client.hpp"
#include "logging/excerpt.hpp"
#include "support/log_capture.hpp"

namespace verdrift::client {
namespace {

using fake_host::FakeHost;
using fake_host::Pairs;
using testing::LogCapture;
using testing::quick_http;
using testing::route;
using testing::scenario_of;

net::HttpResponse answer_with(std::vector<std::pair<std::string, std::string>> headers) {
  return net::HttpResponse{200, "[]", std::move(headers)};
}

TEST(NextPageByNumber, AsksTheOriginalUrlForTheNamedPage) {
  net::HttpRequest current;
  current.url = "https://gitlab.example.com/api/v4/groups/4/projects";
  current.query = {{"include_subgroups", "true"}, {"per_page", "100"}};
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> page;  // nothing: the list is complete
    bool fails = false;
  };
  const std::vector<Case> cases = {
      {{{"x-next-page", "2"}, {"Link", "<https://elsewhere.example/x?page=2>; rel=\"next\""}}, "2"},
      {{{"X-Next-Page", ""}}, std::nullopt},
      {{}, std::nullopt},
      {{{"X-Next-Page", "two"}}, std::nullopt, true},
      {{{"X-Next-Page", "0"}}, std::nullopt, true},
  };
  for (const auto& c : cases) {
    const auto next = next_page_by_number(current, answer_with(c.headers));
    ASSERT_EQ(next.has_value(), !c.fails);
    if (c.fails) continue;
    ASSERT_EQ(next->has_value(), c.page.has_value());
    if (!c.page) continue;
    EXPECT_EQ((*next)->url, current.url);
    EXPECT_EQ((*next)->query,
              (Pairs{{"include_subgroups", "true"}, {"per_page", "100"}, {"page", *c.page}}));
  }
}

TEST(NextPageByLink, FollowsRelNextOnTheSameHostOnly) {
  net::HttpRequest current;
  current.url = "https://api.github.com/user/repos";
  current.query = {{"per_page", "100"}};
  struct Case {
    const char* link;
    std::optional<std::string> url;
    bool fails = false;
  };
  const std::vector<Case> cases = {
      {"<https://api.github.com/user/repos?per_page=100&page=2>; rel=\"next\", "
       "<https://api.github.com/user/repos?per_page=100&page=5>; rel=\"last\"",
       "https://api.github.com/user/repos?per_page=100&page=2"},
      {"<https://API.github.com/organizations/7/repos?page=3>; rel=\"prev\", "
       "<https://API.github.com/organizations/7/repos?page=4>;rel=next",
       "https://API.github.com/organizations/7/repos?page=4"},
      {"<https://api.github.com/user/repos?page=1>; rel=\"first\"", std::nullopt},
      {"<https://evil.example/user/repos?page=2>; rel=\"next\"", std::nullopt, true},
      {"<https://api.github.com.evil.example/x>; rel=\"next\"", std::nullopt, true},
      {"<http://api.github.com/user/repos?page=2>; rel=\"next\"", std::nullopt, true},
      {"</user/repos?page=2>; rel=\"next\"", std::nullopt, true},
  };
  for (const auto& c : cases) {
    const auto next = next_page_by_link(current, answer_with({{"link", c.link}}));
    ASSERT_EQ(next.has_value(), !c.fails) << c.link;
    if (c.fails) continue;
    ASSERT_EQ(next->has_value(), c.url.has_value()) << c.link;
    if (!c.url) continue;
    EXPECT_EQ((*next)->url, *c.url);
    EXPECT_TRUE((*next)->query.empty());
    EXPECT_EQ((*next)->headers, current.headers);
  }
}

// A header holding escape sequences and 90 KB of text is quoted in the reason only as an
// excerpt, so that the log it ends up in can be read on a terminal.
TEST(NextPage, HostileHeadersAreQuotedAsExcerpts) {
  const std::string hostile = "\x1b]0;owned\x07\x1b[2J" + std::string(90'000, 'x');
  net::HttpRequest current;
  current.url = "https://host.example/api/v4/groups";
  const std::vector<tl::expected<std::optional<net::HttpRequest>, std::string>> reasons = {
      next_page_by_number(current, answer_with({{"X-Next-Page", hostile}})),
      next_page_by_link(
          current, answer_with({{"Link", "<https://evil.example/" + hostile + ">; rel=next"}})),
  };
  for (const auto& reason : reasons) {
    ASSERT_FALSE(reason.has_value());
    EXPECT_NE(reason.error().find("␛]0;owned␇␛[2J"), std::string::npos) << reason.error();
    EXPECT_EQ(reason.error().find('\x1b'), std::string::npos);
    EXPECT_LT(reason.error().size(), 2 * logging::kExcerptBytes);
  }
}

// Three pages of one group: page 1 names page 2, page 2 names page 3, page 3 is the last.
std::vector<fake_host::Route> three_gitlab_pages(const std::string& path, const Pairs& query) {
  std::vector<fake_host::Route> routes;
  for (int page = 1; page <= 3; ++page) {
    auto r = route(path, R"([{"id":)" + std::to_string(page) + R"(,"name":"p)" +
                             std::to_string(page) + R"(","default_branch":"main"}])");
    r.query = query;
    if (page > 1) r.query->emplace_back("page", std::to_string(page));
    r.headers = {{"X-Next-Page", page < 3 ? std::to_string(page + 1) : ""},
                 {"Link", "<https://gitlab.external.example/next>; rel=\"next\""}};
    routes.push_back(std::move(r));
  }
  return routes;
}

TEST(GitlabPagination, EveryPageOfEveryGroupIsRead) {
  const Pairs query = {{"include_subgroups", "true"}, {"per_page", "100"}};
  auto routes = three_gitlab_pages("/api/v4/groups/4/projects", query);
  routes.push_back(
      route("/api/v4/groups/5/projects", R"([{"id":50,"name":"only","default_branch":"main"}])"));
  FakeHost host(scenario_of(routes));
  const gitlab::GitlabClient client("glpat-token", quick_http());

  const auto one = client.list_group_projects(host.base_url(), 4);
  ASSERT_TRUE(one.has_value());
  ASSERT_EQ(one->size(), 3U);
  EXPECT_EQ((*one)[2].name, "p3");

  const std::vector<std::uint64_t> ids = {4, 5};
  const auto both = client.list_groups_projects(host.base_url(), ids);
  ASSERT_TRUE(both.has_value());
  ASSERT_EQ(both->size(), 2U);
  EXPECT_EQ((*both)[0].size(), 3U);
  EXPECT_EQ((*both)[1].size(), 1U);
  for (const auto& request : host.requests()) {
    EXPECT_EQ(request.header("PRIVATE-TOKEN"), "glpat-token");
  }
  EXPECT_EQ(host.request_count(), 7U);
}

TEST(GithubPagination, FollowsLinksAndRefusesToLeaveTheHost) {
  auto first =
      route("/user/repos", R"([{"name":"a","owner":{"login":"me"},"default_branch":"main"}])");
  first.query = Pairs{{"per_page", "100"}};
  first.headers = {{"Link", "<{base_url}/user/repos?per_page=100&page=2>; rel=\"next\""}};
  auto second =
      route("/user/repos", R"([{"name":"b","owner":{"login":"me"},"default_branch":"main"}])");
  second.query = Pairs{{"per_page", "100"}, {"page", "2"}};
  auto away = route("/user/orgs", R"([{"id":1,"login":"acme"}])");
  away.headers = {{"Link", "<https://other.example/user/orgs?page=2>; rel=\"next\""}};
  FakeHost github(scenario_of({first, second, away}));
  const github::GithubClient client("ghp-token", quick_http());

  const auto repos = client.list_personal_projects(github.base_url());
  ASSERT_TRUE(repos.has_value());
  ASSERT_EQ(repos->size(), 2U);
  EXPECT_EQ((*repos)[1].name, "b");
  EXPECT_EQ(github.requests().back().header("Authorization"), "Bearer ghp-token");

  const LogCapture logs;
  EXPECT_EQ(client.list_organizations(github.base_url()).error().kind,
            github::GithubClientError::Generic);
  const auto errors = logs.at_level(spdlog::level::err);
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_NE(errors[0].message.find("Next page link leaves the host"), std::string::npos);
  EXPECT_EQ(errors[0].message.find("ghp-token"), std::string::npos);
  EXPECT_EQ(github.request_count(), 3U);
}

// A list that fails (here: an answer that does not decode) ends the batch at once: the
// slow lists are dropped, not awaited, and only the failure is logged.
TEST(Pagination, TheFirstFailingListStopsTheOthers) {
  auto slow = route("/api/v4/groups/1/projects", "[]");
  slow.delay = std::chrono::milliseconds(20'000);
  FakeHost host(scenario_of(
      {slow, route("/api/v4/groups/2/projects", R"({"message":"404 Group Not Found"})", 404)}));
  net::HttpSettings patient;  // waits out the slow answer unless the batch drops it
  patient.stall_timeout = std::chrono::milliseconds(30'000);
  const gitlab::GitlabClient client("glpat-token",
                                    std::make_shared<const net::HttpClient>(patient));
  const std::vector<std::uint64_t> ids = {1, 2};
  const LogCapture logs;
  const auto start = std::chrono::steady_clock::now();

  const auto projects = client.list_groups_projects(host.base_url(), ids);

  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(projects.error().kind, gitlab::GitlabClientError::Generic);
  ASSERT_EQ(logs.records().size(), 1U);
  EXPECT_EQ(logs.records()[0].level, spdlog::level::err);
}

TEST(Pagination, AListThatNeverEndsStopsAtTheCapWithAWarning) {
  std::vector<fake_host::Route> pages;
  for (std::size_t page = 2; page <= kMaxListPages + 5; ++page) {
    auto next = route("/api/v4/groups", R"([{"id":1,"name":"g"}])");
    next.query = fake_host::Pairs{{"per_page", "100"}, {"page", std::to_string(page)}};
    next.headers = {{"X-Next-Page", std::to_string(page + 1)}};
    pages.push_back(next);
  }
  auto first = route("/api/v4/groups", R"([{"id":1,"name":"g"}])");
  first.headers = {{"X-Next-Page", "2"}};
  pages.push_back(first);
  FakeHost host(scenario_of(pages));
  const LogCapture logs;
  const auto groups =
      gitlab::GitlabClient("glpat-token", quick_http()).list_groups(host.base_url());
  ASSERT_TRUE(groups.has_value());
  EXPECT_EQ(groups->size(), kMaxListPages);
  EXPECT_EQ(host.request_count(), kMaxListPages);
  EXPECT_EQ(logs.at_level(spdlog::level::warn).size(), 1U);
}

// A next page that is one already read would list it again and again.
TEST(Pagination, ANextPageAlreadyReadEndsTheListWithAWarning) {
  auto looping = route("/api/v4/groups", R"([{"id":1,"name":"g"}])");
  looping.headers = {{"X-Next-Page", "2"}};
  FakeHost host(scenario_of({looping}));
  const LogCapture logs;
  const auto groups =
      gitlab::GitlabClient("glpat-token", quick_http()).list_groups(host.base_url());
  ASSERT_TRUE(groups.has_value());
  EXPECT_EQ(groups->size(), 2U);
  EXPECT_EQ(host.request_count(), 2U);
  EXPECT_EQ(logs.at_level(spdlog::level::warn).size(), 1U);
}

}  // namespace
}  // namespace verdrift::client
