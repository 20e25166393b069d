#include "client/github/compare_range.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "client/client_test_support.hpp"
#include "client/github/github_client.hpp"

namespace verdrift::client::github {
namespace {

using fake_host::FakeHost;
using testing::quick_http;
using testing::route;
using testing::scenario_of;

constexpr const char* kPath = "/repos/acme/shop/compare/p...q";

// Commits `first` to `last` (inclusive) as a compare answer lists them.
std::string commits(int first, int last) {
  std::string out;
  for (int i = first; i <= last; ++i) {
    if (!out.empty()) out += ',';
    out += R"({"sha":"c)" + std::to_string(i) +
           R"(","commit":{"author":{"name":"Dana"},"message":"Change"},"parents":[]})";
  }
  return out;
}

fake_host::Route page(int number, const std::string& body, int next) {
  auto answer = route(kPath, body);
  answer.query = fake_host::Pairs{{"per_page", "100"}, {"page", std::to_string(number)}};
  answer.headers = {{"Link", std::string("<{base_url}") + kPath +
                                 "?per_page=100&page=" + std::to_string(next) + ">; rel=\"next\""}};
  return answer;
}

// A host whose next link leads back to a page already read would have the range listed again
// and again up to the cap: the paging ends there, marked cut, and no commit counts twice.
TEST(CompareRange, ALinkBackToAPageReadEndsTheRangeCutAndACommitIsListedOnce) {
  FakeHost host(scenario_of({
      page(1, R"({"total_commits":500,"commits":[)" + commits(0, 99) + "]}", 2),
      page(2, R"({"total_commits":500,"commits":[)" + commits(50, 149) + "]}", 1),
      route(kPath, R"({"total_commits":500,"commits":[)" + commits(250, 499) + "]}"),
  }));
  const auto http = quick_http();
  const GithubClient client("ghp_token", http);
  auto request = client.compare_request(host.base_url(), "acme", "shop", "p", "q");
  ASSERT_TRUE(request.has_value());
  CompareRange range(std::move(*request));

  while (range.next()) {
    ASSERT_TRUE(range.take(testing::send_queued(*http, *range.next())).has_value());
  }

  EXPECT_TRUE(range.cut());
  EXPECT_EQ(host.request_count(), 3U);
  const auto read = range.take_result();
  std::set<std::string> distinct;
  for (const auto& commit : read.commits) distinct.insert(commit.sha);
  EXPECT_EQ(read.commits.size(), 150U);
  EXPECT_EQ(distinct.size(), read.commits.size());
  EXPECT_EQ(read.commits.front().sha, "c0");
  EXPECT_EQ(read.commits.back().sha, "c149");
}

}  // namespace
}  // namespace verdrift::client::github
