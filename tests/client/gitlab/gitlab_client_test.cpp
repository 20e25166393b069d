/*
 * Runs the GitLab client against scripted fake hosts and checks three things: the result it
 * returns, the requests the host recorded and the lines it logged. Lists go out through the
 * client's own calls, while a project, a branch and a comparison are first built as requests, then
 * sent and read by `fetch` or `fetch_compare`. Failures fall into two kinds: a missing token gives
 * AccessTokenNotPresent and stays silent, and the other failures tested here give Generic, with
 * one error line where logs are counted. A LogCapture has to exist before the call whose lines it
 * is to hold, so it is declared just ahead of it.
 */
#include "client/gitlab/gitlab_client.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/client_test_support.hpp"
#include "client/common/path_segment.hpp"
#include "client/fixture_loader.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace verdrift::client::gitlab {
namespace {

using fake_host::FakeHost;
using fake_host::Pairs;
using testing::fetch;
using testing::LogCapture;
using testing::quick_http;
using testing::read_fixture;
using testing::route;
using testing::scenario_of;

// Serves both as the expected header value and as the text searched for in log messages, so it
// must stay distinctive enough that a match can only mean the token was logged.
constexpr const char* kToken = "glpat-Zx9secretTOKEN";

// The route is taken by value and handed back changed, which lets a case table wrap a `route(...)`
// call in place without a named variable.
fake_host::Route with_failure(fake_host::Route route, fake_host::Failure failure) {
  route.failure = failure;
  return route;
}

// The route's body, then `filler` again and again: an answer that never ends.
fake_host::Route endless(fake_host::Route route, std::string filler) {
  route.repeat = std::move(filler);
  return route;
}

// A comparison as the service asks it: the request sent, the answer read by its own reader.
GitlabResult<CommitsContract> fetch_compare(const net::HttpClient& http,
                                            GitlabResult<GitlabClient::CompareRequest> built) {
  // A request that could not be built, for want of a token or because of a dot segment, ends here
  // with its own error. Nothing has been sent by then, which is what the zero request counts below
  // rely on.
  if (!built) return tl::unexpected(std::move(built.error()));
  // Only the request is moved out. The reader is still used through `built`, which this function
  // owns by value until the reading is over.
  return built->reader->read(testing::send_queued(http, std::move(built->request)));
}

// Every operation with its request shape; `call` returns whether it succeeded. The lists are
// the client's own calls; the others are built, sent on `http` and read as the service does.
struct Operation {
  // Printed with failed expectations, since one loop runs all the operations and a line number
  // alone would not tell which one broke.
  const char* name;
  // The path as the host must see it, escapes included and without the base URL.
  std::string path;
  // Pairs are held unescaped and in sending order; the order is part of what is checked.
  Pairs query;
  std::string fixture;
  std::function<bool(const GitlabClient&, const net::HttpClient& http, const std::string& base)>
      call;
};

// An operation added here is picked up by the request shape test. The missing token test takes
// only its routes from this table and spells its calls out by hand, so a new operation needs a
// line there too.
std::vector<Operation> operations() {
  return {
      {"list_groups",
       "/api/v4/groups",
       {{"per_page", "100"}},
       "gitlab/groups.json",
       [](const GitlabClient& c, const net::HttpClient&, const std::string& b) {
         return c.list_groups(b).has_value();
       }},
      {"list_group_projects",
       "/api/v4/groups/42/projects",
       {{"include_subgroups", "true"}, {"per_page", "100"}},
       "gitlab/group_projects.json",
       [](const GitlabClient& c, const net::HttpClient&, const std::string& b) {
         return c.list_group_projects(b, 42).has_value();
       }},
      {"project",
       "/api/v4/projects/7",
       {},
       "gitlab/project.json",
       [](const GitlabClient& c, const net::HttpClient& http, const std::string& b) {
         // The id goes in as text and is compared as a number in the answer, so the lambda
         // succeeds only if the body was really decoded, not merely received.
         const auto project = fetch(http, c.project_request(b, "7"), GitlabClient::read_project);
         return project.has_value() && project->id == 7;
       }},
      {"branch",
       "/api/v4/projects/7/repository/branches/feature%2Fx%3Fy",
       {},
       "gitlab/branch.json",
       [](const GitlabClient& c, const net::HttpClient& http, const std::string& b) {
         // The name holds a slash and a question mark on purpose. Escaped as %2F and %3F it stays
         // one path segment; left raw, the slash would add a segment and `?y` would begin a query.
         const auto commit = fetch(http, c.branch_request(b, "7", "feature/x?y"),
                                   GitlabClient::read_branch_last_commit);
         return commit.has_value() && commit->short_id == "c3d4e5f6";
       }},
      {"comparison",
       "/api/v4/projects/7/repository/compare",
       {{"from", "9f8e7d6 prod"}, {"to", "a1b2&c=d"}},
       "gitlab/compare.json",
       [](const GitlabClient& c, const net::HttpClient& http, const std::string& b) {
         // Both refs hold characters with a meaning in a query. Unescaped, `to=a1b2&c=d` would
         // reach the host as two pairs, `to` with `a1b2` and `c` with `d`, and the comparison with
         // the expected two pairs would fail.
         const auto compare =
             fetch_compare(http, c.compare_request(b, "7", "9f8e7d6 prod", "a1b2&c=d"));
         return compare.has_value() && !compare->commits.empty();
       }},
  };
}

// Sends each operation twice, to a base URL with and without a trailing slash, and compares the
// recorded request with the table. Checking that headers are absent matters as much as checking
// the token, because an HTTP library could add some by itself.
TEST(GitlabClientRequests, PathQueryOrderAndOnlyThePrivateTokenHeader) {
  for (const auto& op : operations()) {
    for (const bool trailing_slash : {false, true}) {
      // The client joins base and path without tidying them. With a trailing slash the base ends
      // in `/` and the path starts with one, so the host is expected to see `//api/v4/groups`.
      // Trimming the slash in the client would break this half of the loop.
      auto r = route((trailing_slash ? "/" : "") + op.path, read_fixture(op.fixture));
      r.query = op.query;  // the host answers only when the pairs come in this order
      FakeHost host(scenario_of({r}));
      const auto http = quick_http();
      const GitlabClient client(kToken, http);
      const std::string base = host.base_url() + (trailing_slash ? "/" : "");
      EXPECT_TRUE(op.call(client, *http, base)) << op.name;
      const auto requests = host.requests();
      // Stops the test before `requests[0]` is read from an empty list, and also rules out a
      // second, repeated request.
      ASSERT_EQ(requests.size(), 1U) << op.name;
      const auto& request = requests[0];
      EXPECT_EQ(request.method, "GET");
      EXPECT_EQ(request.path, r.path) << op.name;
      EXPECT_EQ(request.query, op.query) << op.name;
      EXPECT_EQ(request.header("PRIVATE-TOKEN"), kToken) << op.name;
      // The value check above reads a single header, so the count is what would reveal the token
      // being sent twice.
      EXPECT_EQ(request.header_count("PRIVATE-TOKEN"), 1U);
      EXPECT_EQ(request.header_count("User-Agent"), 0U) << op.name;
      EXPECT_EQ(request.header_count("Authorization"), 0U) << op.name;
    }
  }
}

TEST(GitlabClientRequests, MissingTokenSendsNothingAndLogsNothing) {
  std::vector<fake_host::Route> routes;
  // Each path gets a good answer, so a request sent without a token would succeed. The errors
  // below can therefore only come from a check made before sending.
  for (const auto& op : operations()) routes.push_back(route(op.path, read_fixture(op.fixture)));
  FakeHost host(scenario_of(routes));
  const auto http = quick_http();
  const GitlabClient client(std::nullopt, http);
  const LogCapture logs;
  const std::string base = host.base_url();
  EXPECT_EQ(client.list_groups(base).error().kind, GitlabClientError::AccessTokenNotPresent);
  EXPECT_EQ(client.list_group_projects(base, 42).error().kind,
            GitlabClientError::AccessTokenNotPresent);
  // Two groups, yet one error for the whole batch: the token is missed once, not per group.
  const std::vector<std::uint64_t> groups = {1, 2};
  EXPECT_EQ(client.list_groups_projects(base, groups).error().kind,
            GitlabClientError::AccessTokenNotPresent);
  EXPECT_EQ(
      fetch(*http, client.project_request(base, "7"), GitlabClient::read_project).error().kind,
      GitlabClientError::AccessTokenNotPresent);
  EXPECT_EQ(
      fetch(*http, client.branch_request(base, "7", "main"), GitlabClient::read_branch_last_commit)
          .error()
          .kind,
      GitlabClientError::AccessTokenNotPresent);
  EXPECT_EQ(fetch_compare(*http, client.compare_request(base, "7", "a", "b")).error().kind,
            GitlabClientError::AccessTokenNotPresent);
  EXPECT_EQ(host.request_count(), 0U);
  // A missing token is reported through the error kind alone. This differs from the Generic
  // failures below, which each leave an error line.
  EXPECT_TRUE(logs.records().empty());
}

TEST(GitlabClientRequests, TokenComesFromTheEnvironmentWhenValidUtf8) {
  FakeHost host(scenario_of({route("/api/v4/groups", read_fixture("gitlab/groups.json"))}));
  {
    // The variable has to be set while `from_environment` runs. The inner block ends this setting
    // before the loop below installs its own values.
    const testing::ScopedEnv env("GITLAB_ACCESS_TOKEN", "glpat-from-env");
    const auto client = GitlabClient::from_environment(quick_http());
    ASSERT_TRUE(client.list_groups(host.base_url()).has_value());
    EXPECT_EQ(host.requests().back().header("PRIVATE-TOKEN"), "glpat-from-env");
  }
  // The cast gives both list elements the type `const char*`; with a bare `nullptr` the element
  // type could not be deduced. The bytes FF and FE occur in no valid UTF-8 text, so the second
  // value is treated like a missing token instead of being sent.
  for (const char* value : {static_cast<const char*>(nullptr), "glpat-\xFF\xFE"}) {
    const testing::ScopedEnv env("GITLAB_ACCESS_TOKEN", value);
    const auto client = GitlabClient::from_environment(quick_http());
    EXPECT_EQ(client.list_groups(host.base_url()).error().kind,
              GitlabClientError::AccessTokenNotPresent);
  }
  // The one request belongs to the valid token in the first block; the two refused values added
  // none.
  EXPECT_EQ(host.request_count(), 1U);
}

TEST(GitlabClientFailures, EachFailureIsGenericWithOneErrorLineAndNoToken) {
  // Besides being a good body, this text must stay longer than 1024 bytes. The last case fails
  // only because its cap is smaller than the answer, so shortening the fixture would turn that
  // case into a success.
  const std::string groups = read_fixture("gitlab/groups.json");
  struct Case {
    const char* name;
    fake_host::Route answer;
    // 64 shifted left by 20 bits is 67,108,864 bytes, or 64 MiB, far above what these answers
    // need. Only the last case replaces it.
    std::size_t body_cap = std::size_t{64} << 20U;
  };
  // Changes a copy of the route and returns it, so a failure can be set within the initializer of
  // the constant table.
  auto with = [](fake_host::Route r, auto change) {
    change(r);
    return r;
  };
  const std::string path = "/api/v4/groups";
  const std::vector<Case> cases = {
      {"401", route(path, R"({"message":"401 Unauthorized"})", 401)},
      {"403", route(path, R"({"error":"insufficient_scope","scope":"read_api"})", 403)},
      {"404", route(path, R"({"message":"404 Group Not Found"})", 404)},
      {"500 html",
       route(path, "<html><body>We're sorry, something went wrong.</body></html>", 500)},
      {"invalid json", route(path, R"([{"id":12,"name":"Payments",}])")},
      {"empty body", route(path, "")},
      {"missing key", route(path, R"([{"id":12,"full_path":"payments"}])")},
      {"null name", route(path, R"([{"id":12,"name":null}])")},
      {"negative id", route(path, R"([{"id":-12,"name":"Payments"}])")},
      {"truncated",
       with(route(path, groups), [](auto& r) { r.failure = fake_host::Failure::Truncate; })},
      {"closed", with(route(path, groups), [](auto& r) { r.failure = fake_host::Failure::Close; })},
      {"over the cap", route(path, groups), 1024},
  };
  for (const auto& c : cases) {
    FakeHost host(scenario_of({c.answer}));
    const GitlabClient client(kToken, quick_http(c.body_cap));
    const LogCapture logs;
    const auto result = client.list_groups(host.base_url());
    // Must be an assertion that stops the test: reading `error()` from a result that holds a value
    // is undefined behaviour.
    ASSERT_FALSE(result.has_value()) << c.name;
    EXPECT_EQ(result.error().kind, GitlabClientError::Generic) << c.name;
    const auto records = logs.records();
    // Exactly one record: the failure is logged at one place, and a layer that logged it again on
    // the way up would make this 2.
    ASSERT_EQ(records.size(), 1U) << c.name;
    EXPECT_EQ(records[0].level, spdlog::level::err) << c.name;
    EXPECT_EQ(records[0].target, "client::gitlab");
    EXPECT_FALSE(records[0].message.empty());
    EXPECT_EQ(records[0].message.find(kToken), std::string::npos) << c.name;
  }
}

// A comparison is read as it arrives, commit by commit: a bad answer still fails as a whole,
// with one error line.
TEST(GitlabClientFailures, ComparisonAnswersThatCannotBeReadFailWithOneErrorLine) {
  // Holds just the keys a commit needs here. `parent_ids` is left out, which the decoder reads as
  // no parents, so a failing case fails for the reason in its name.
  const std::string commit = R"({"id":"a1","short_id":"a1","title":"Fix","author_name":"Dana"})";
  struct Case {
    const char* name;
    fake_host::Route answer;
    // A fragment the log message must contain, so that a case can show where the reading stopped
    // and not only that it failed.
    const char* said;
  };
  const std::string path = "/api/v4/projects/7/repository/compare";
  // Positions in the messages count from 1: the first commit is complete and the second lacks its
  // title, hence "commit 2 of the list". In the case over the bound the title alone is
  // kMaxKeptBytes long, so the element with its braces and keys is certain to pass it. A list
  // named twice is refused even though the first one is empty, as neither could be chosen without
  // dropping the other.
  const std::vector<Case> cases = {
      {"404", route(path, R"({"message":"404 Project Not Found"})", 404), "404"},
      {"500 html", route(path, "<html><body>We're sorry</body></html>", 500), "500"},
      {"a commit without its title",
       route(path,
             R"({"commits":[)" + commit + R"(,{"id":"b2","short_id":"b2","author_name":"x"}]})"),
       "commit 2 of the list"},
      {"a list that is no list", route(path, R"({"commit":null,"commits":null})"), "sequence"},
      {"no list", route(path, R"({"commit":null})"), "commits"},
      {"cut inside the list",
       with_failure(route(path, R"({"commits":[)" + commit + "," + commit + "]}"),
                    fake_host::Failure::Truncate),
       ""},
      {"not an object", route(path, "[" + commit + "]"), "CommitsContract"},
      {"the list named twice",
       route(path, R"({"commits":[],"diffs":[],"commits":[)" + commit + "]}"), "twice"},
      {"a commit over the bound",
       route(path, R"({"commits":[{"id":"a1","title":")" +
                       std::string(CompareCommitsReader::kMaxKeptBytes, 'x') + R"("}]})"),
       "element 1 of the list \"commits\" is longer than"},
      {"padding before the list that never ends", endless(route(path, R"({"pad":")"), "A"),
       "before the list"},
      {"a commit that never ends", endless(route(path, R"({"commits":[{"title":")"), "A"),
       "element 1 of the list"},
      {"white space in the list that never ends",
       endless(route(path, R"({"commits":[)" + commit + ","), " \n"), "larger than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host(scenario_of({c.answer}));
    // 4 shifted left by 20 bits is 4,194,304 bytes, or 4 MiB. The endless answers never finish by
    // themselves, so these cases end only because a limit on the client's side stops the reading.
    const auto http = quick_http(std::size_t{4} << 20U);
    const GitlabClient client(kToken, http);
    const LogCapture logs;
    const auto result =
        fetch_compare(*http, client.compare_request(host.base_url(), "7", "a", "b"));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, GitlabClientError::Generic);
    const auto records = logs.records();
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].level, spdlog::level::err);
    EXPECT_NE(records[0].message.find(c.said), std::string::npos) << records[0].message;
    EXPECT_EQ(records[0].message.find(kToken), std::string::npos);
  }
}

// The decoders undo escapes in keys, and so must the reading: a key spelled another way must
// not hide the list.
TEST(GitlabClientCompare, KeysAreReadWithTheirEscapesUndone) {
  const std::string commit = R"({"id":"a1","short_id":"a1","title":"Fix","author_name":"Dana"})";
  const std::string path = "/api/v4/projects/7/repository/compare";
  for (const std::string key :
       {R"(comm\u0069ts)", R"(\u0063\u006f\u006d\u006d\u0069\u0074\u0073)", R"(commit\u0073)"}) {
    SCOPED_TRACE(key);
    FakeHost host(scenario_of(
        {route(path, R"({"commit":null,")" + key + R"(":[)" + commit + "," + commit + "]}")}));
    const auto http = quick_http();
    const GitlabClient client(kToken, http);
    const auto result =
        fetch_compare(*http, client.compare_request(host.base_url(), "7", "a", "b"));
    ASSERT_TRUE(result.has_value()) << result.error();
    // Both commits must arrive. A reader that compared keys byte for byte would not recognise the
    // list, and the plain `commit` key before it must not be taken for it either.
    EXPECT_EQ(result->commits.size(), 2U);
    EXPECT_FALSE(result->cut);
  }
}

// The body is a project that decodes well, so only the status can cause the failure. Decoding
// without looking at the status first would return a project here.
TEST(GitlabClientFailures, AnErrorStatusFailsEvenWhenTheBodyDecodes) {
  FakeHost host(
      scenario_of({route("/api/v4/projects/7", read_fixture("gitlab/project.json"), 500)}));
  const auto http = quick_http();
  const GitlabClient client(kToken, http);
  const auto project =
      fetch(*http, client.project_request(host.base_url(), "7"), GitlabClient::read_project);
  ASSERT_FALSE(project.has_value());
  // The reason is optional, so its presence is settled before the detail is read.
  ASSERT_TRUE(project.error().reason.has_value());
  EXPECT_EQ(project.error().reason->detail,
            "HTTP 500 from " + host.base_url() + "/api/v4/projects/7");
}

TEST(GitlabClientFailures, UnreachableHostIsGeneric) {
  std::string base;
  {
    // The host lives only in this block. Afterwards `base` still names its address, but the host
    // behind it is gone, which gives a well-formed URL that cannot be reached.
    FakeHost gone(scenario_of({}));
    base = gone.base_url();
  }
  const GitlabClient client(kToken, quick_http());
  const LogCapture logs;
  EXPECT_EQ(client.list_groups(base).error().kind, GitlabClientError::Generic);
  EXPECT_EQ(logs.at_level(spdlog::level::err).size(), 1U);
}

// A host naming its default branch `..` must not steer the next request to another path.
TEST(GitlabClientSecurity, DotSegmentsAreRefusedWithoutARequest) {
  FakeHost host(scenario_of({}));
  const auto http = quick_http();
  const GitlabClient client(kToken, http);
  const LogCapture logs;
  const std::string base = host.base_url();
  // Dots need no escaping in a URL, so encoding the segment would leave `..` as it is. Path
  // normalisation would then turn `/repository/branches/..` into `/repository/`, a different
  // resource. For that reason these segments are refused while the request is built.
  EXPECT_EQ(
      fetch(*http, client.project_request(base, ".."), GitlabClient::read_project).error().kind,
      GitlabClientError::Generic);
  EXPECT_EQ(
      fetch(*http, client.branch_request(base, "7", ".."), GitlabClient::read_branch_last_commit)
          .error()
          .kind,
      GitlabClientError::Generic);
  EXPECT_EQ(fetch_compare(*http, client.compare_request(base, ".", "a", "b")).error().kind,
            GitlabClientError::Generic);
  EXPECT_EQ(host.request_count(), 0U);
  const auto records = logs.records();
  ASSERT_EQ(records.size(), 3U);
  // Each refusal logs the same fixed text, so the refused name itself does not get into the log.
  for (const auto& record : records) EXPECT_EQ(record.message, kDotSegmentRefused);
}

TEST(GitlabClientSecurity, RedirectIsNotFollowedAndTheTokenStaysHome) {
  // This host would give a good answer to the same request. If the redirect were followed, the
  // call would succeed and the count here would be 1, so neither slip could pass unseen.
  FakeHost elsewhere(scenario_of({route("/api/v4/groups", read_fixture("gitlab/groups.json"))}));
  auto redirect = route("/api/v4/groups", "", 302);
  redirect.headers = {{"Location", elsewhere.base_url() + "/api/v4/groups?per_page=100"}};
  FakeHost host(scenario_of({redirect}));
  const GitlabClient client(kToken, quick_http());
  const LogCapture logs;
  // Since it is not followed, the 302 is treated like any other answer without success.
  EXPECT_EQ(client.list_groups(host.base_url()).error().kind, GitlabClientError::Generic);
  EXPECT_EQ(host.request_count(), 1U);
  EXPECT_EQ(elsewhere.request_count(), 0U);
  EXPECT_EQ(logs.at_level(spdlog::level::err).size(), 1U);
}

TEST(GitlabClientBatch, ProjectsOfManyGroupsAtOnceInGroupOrder) {
  const std::string projects = read_fixture("gitlab/group_projects.json");
  auto scenario = scenario_of({route("/api/v4/groups/1/projects", projects),
                               route("/api/v4/groups/2/projects", "[]"),
                               route("/api/v4/groups/3/projects", projects)});
  // Equal to the number of groups and to the `max_in_flight` expected below. Requests sent one
  // after another would never bring that figure above 1.
  scenario.hold_until_in_flight = 3;
  FakeHost host(scenario);
  const GitlabClient client(kToken, quick_http());
  const std::vector<std::uint64_t> ids = {1, 2, 3};
  const auto result = client.list_groups_projects(host.base_url(), ids);
  ASSERT_TRUE(result.has_value());
  // Result i belongs to `ids[i]`. Group 2 has no projects and still keeps its empty place; if it
  // were dropped, group 3 would move to index 1 and callers would match projects with the wrong
  // group.
  ASSERT_EQ(result->size(), 3U);
  EXPECT_EQ((*result)[0].size(), 2U);
  EXPECT_TRUE((*result)[1].empty());
  EXPECT_EQ((*result)[2][1].name, "Invoice Renderer");
  EXPECT_EQ(host.max_in_flight(), 3U);

  // One group whose answer does not decode fails the batch with one log line.
  FakeHost broken(scenario_of(
      {route("/api/v4/groups/1/projects", projects),
       route("/api/v4/groups/2/projects", R"([{"id":9,"name":null,"default_branch":"main"}])")}));
  // Begins after the successful batch, so the single error line counted below belongs to the
  // failing one.
  const LogCapture logs;
  const std::vector<std::uint64_t> two = {1, 2};
  EXPECT_EQ(client.list_groups_projects(broken.base_url(), two).error().kind,
            GitlabClientError::Generic);
  EXPECT_EQ(logs.at_level(spdlog::level::err).size(), 1U);
}

}  // namespace
}  // namespace verdrift::client::gitlab
