/*
 * Runs the commit comparison end to end against fake HTTP hosts and checks the result, the
 * requests sent and the log. Helpers turn short commit lists into GitLab or GitHub answers built
 * on fixtures and wrap them in routes; the hosts start from that scenario, and the service
 * descriptions then take their base URLs. A run reads the versions, compares them, then reads the
 * project and its default branch, so request counts show how far it got. Tests that change a
 * scenario do so before starting the host, some by route position, which ties them to the
 * builders' order.
 */
#include "services/commit_diff/commit_diff_service.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "client/client_test_support.hpp"
#include "client/fixture_loader.hpp"
#include "services/commit_diff/commit_diff_service_fixture.hpp"
#include "services/commit_diff/qa_is_newest.hpp"
#include "support/log_capture.hpp"

namespace verdrift::services::commit_diff {
namespace {

using client::github::GithubClientError;
using client::gitlab::GitlabClientError;
using client::service_deployed_version::ServiceDeployedVersionClientError;
using fake_host::FakeHost;
using nlohmann::json;
using testing::make_commit_diff_service;
using testing::read_fixture;
using testing::route;
using testing::scenario_of;

// Both branch fixtures are expected to end at this same commit, which is why tests look for kQa in
// default_branch_id and for its first eight characters, c3d4e5f6, in default_branch_hash. A change
// here has to be made in the fixtures too.
const std::string kQa = "c3d4e5f60718293a4b5c6d7e8f90123456789012";
const std::string kProd = "9f8e7d6c5b4a39281706f5e4d3c2b1a098765432";

// A commit written with short names that sha_of turns into full ids. The order of parents matters:
// the first is the line the commit continues, later ones are what it merges in. Parents may name
// commits that are not in the list, as R and X do. An empty title becomes "Change " and the id.
struct FakeCommit {
  std::string id;
  std::vector<std::string> parents;
  std::string title;
};

// Pads a name with zeros to the 40 characters of a full commit id, so A becomes A and 39 zeros; a
// longer name would be cut. Names that differ only in trailing zeros collide: c1 and c10 would
// give the same id.
std::string sha_of(const std::string& name) {
  std::string sha = name;
  sha.resize(40, '0');
  return sha;
}

// A realistic compare answer with the fixture's extra keys around the given commits.
std::string gitlab_compare(const std::vector<FakeCommit>& commits) {
  json body = json::parse(read_fixture("gitlab/compare.json"));
  // This has to be a copy, because the next line replaces the array it is taken from. Keys not
  // overwritten in the loop, such as the author's name, keep the fixture's values, and tests
  // expect them in the result.
  const json template_commit = body["commits"][0];
  body["commits"] = json::array();
  for (const auto& c : commits) {
    json commit = template_commit;
    commit["id"] = sha_of(c.id);
    commit["short_id"] = sha_of(c.id).substr(0, 8);
    commit["title"] = c.title.empty() ? "Change " + c.id : c.title;
    commit["parent_ids"] = json::array();
    for (const auto& p : c.parents) commit["parent_ids"].push_back(sha_of(p));
    body["commits"].push_back(commit);
  }
  return body.dump();
}

// Does for GitHub what gitlab_compare does for GitLab: the id goes into sha, the title into the
// commit message, and each parent becomes an object. total_commits is set to the number of commits
// given, so the answer presents itself as whole; github_paged_scenario raises the count to make it
// partial.
std::string github_compare(const std::vector<FakeCommit>& commits) {
  json body = json::parse(read_fixture("github/compare.json"));
  const json template_commit = body["commits"][1];
  body["commits"] = json::array();
  for (const auto& c : commits) {
    json commit = template_commit;
    commit["sha"] = sha_of(c.id);
    commit["commit"]["message"] = c.title.empty() ? "Change " + c.id : c.title;
    commit["parents"] = json::array();
    for (const auto& p : c.parents) {
      commit["parents"].push_back({{"url", "https://api.github.acme.test/x"}, {"sha", sha_of(p)}});
    }
    body["commits"].push_back(commit);
  }
  body["total_commits"] = commits.size();
  return body.dump();
}

// The build object and its null date are extra content no expectation refers to, so reading the
// version has to cope with keys beside it.
std::string version_body(const std::string& hash) {
  return json{{"version", hash}, {"build", {{"number", 812}, {"date", nullptr}}}}.dump();
}

// The two hosts of one run: version endpoints and the repository host.
struct Hosts {
  // Service descriptions hold only URL strings, so a Hosts value has to stay alive until the run
  // that uses it has ended.
  std::unique_ptr<FakeHost> versions;
  std::unique_ptr<FakeHost> repository;
};

fake_host::Scenario version_scenario() {
  return scenario_of({route("/billing/qa/version", version_body(kQa)),
                      route("/billing/prod/version", version_body(kProd))});
}

// `production_only` are the commits Production runs that QA lacks, the answer to the
// comparison the other way round.
fake_host::Scenario gitlab_scenario(const std::vector<FakeCommit>& commits,
                                    const std::vector<FakeCommit>& production_only = {}) {
  // Both comparisons share one path and are told apart by their query: from Production to QA lists
  // what QA adds, from QA to Production lists production_only. Tests rely on the positions,
  // routes[0] for the first and routes[1] for the second.
  auto compare = route("/api/v4/projects/7/repository/compare", gitlab_compare(commits));
  compare.query = fake_host::Pairs{{"from", kProd}, {"to", kQa}};
  auto reverse = route("/api/v4/projects/7/repository/compare", gitlab_compare(production_only));
  reverse.query = fake_host::Pairs{{"from", kQa}, {"to", kProd}};
  auto project_body = json::parse(read_fixture("gitlab/project.json"));
  // The slash in the name makes escaping visible: the branch route below is written with
  // release%2F2026, so a client that sent the slash as it is would ask for another path.
  project_body["default_branch"] = "release/2026";
  return scenario_of({compare, reverse, route("/api/v4/projects/7", project_body.dump()),
                      route("/api/v4/projects/7/repository/branches/release%2F2026",
                            read_fixture("gitlab/branch.json"))});
}

// One comparison route is enough here, because a GitHub answer also says how far QA is behind
// Production. The path names Production first and QA second, so the commits listed are those QA
// adds. The comparison has to stay at routes[0], where tests edit its body.
fake_host::Scenario github_scenario(const std::vector<FakeCommit>& commits) {
  return scenario_of(
      {route("/repos/acme-payments/billing/compare/" + kProd + "..." + kQa,
             github_compare(commits)),
       route("/repos/acme-payments/billing", read_fixture("github/repo.json")),
       route("/repos/acme-payments/billing/branches/main", read_fixture("github/branch.json"))});
}

// Takes the addresses from running hosts, so both must have been started. The 7 is the project
// number in the paths of gitlab_scenario.
services::Service gitlab_service(const Hosts& hosts) {
  return services::Service{"billing", hosts.versions->base_url() + "/billing/qa/version",
                           hosts.versions->base_url() + "/billing/prod/version",
                           services::GitlabRepository{hosts.repository->base_url(), 7}};
}

services::Service github_service(const Hosts& hosts) {
  return services::Service{
      "billing", hosts.versions->base_url() + "/billing/qa/version",
      hosts.versions->base_url() + "/billing/prod/version",
      services::GithubRepository{hosts.repository->base_url(), "acme-payments", "billing"}};
}

// Undoes sha_of by cutting each id at its first zero, so A and 39 zeros gives A again. This works
// only for names without a zero: c100x would come back as c1, so the long ranges are checked
// against sha_of instead. The order of the items is kept, which lets callers check it as well.
std::vector<std::string> item_ids(const CommitDiff& diff) {
  std::vector<std::string> ids;
  for (const auto& item : diff.items) ids.push_back(item.id.substr(0, item.id.find('0')));
  return ids;
}

// Leaves the queries out, so the two GitLab comparisons of opposite direction show up as the same
// path twice.
std::vector<std::string> paths(const FakeHost& host) {
  std::vector<std::string> out;
  for (const auto& r : host.requests()) out.push_back(r.path);
  return out;
}

// The answer lists the oldest commit first and the result the newest first, so A, B, M comes back
// as M, B, A. M merges in X, but X is not in the range, so no item is dropped here.
TEST(CommitDiffServiceRun, GitlabRunComparesFiltersAndReadsTheDefaultBranch) {
  Hosts hosts{std::make_unique<FakeHost>(version_scenario()),
              std::make_unique<FakeHost>(gitlab_scenario(
                  {{"A", {"R"}, ""}, {"B", {"A"}, ""}, {"M", {"B", "X"}, "Merge 'x'"}}))};
  const auto service = make_commit_diff_service();
  const auto diff = service.run(gitlab_service(hosts));
  ASSERT_TRUE(diff.has_value()) << diff.error();
  EXPECT_EQ(diff->service_name, "billing");
  EXPECT_EQ(diff->qa_hash, kQa);
  EXPECT_EQ(diff->prod_hash, kProd);
  EXPECT_EQ(diff->default_branch_hash, "c3d4e5f6");  // the branch commit's short_id as sent
  EXPECT_EQ(diff->default_branch_id, kQa);
  EXPECT_EQ(diff->production_ahead_by, 0U);
  EXPECT_EQ(diff->incomplete_range, std::nullopt);
  EXPECT_EQ(item_ids(*diff), (std::vector<std::string>{"M", "B", "A"}));
  // Compares the item as a whole. The author comes from the fixture, and both parents are kept in
  // their order, X included although the range does not hold it.
  EXPECT_EQ(diff->items[0], (CommitDiffItem{sha_of("M"),
                                            "Merge 'x'",
                                            "Dana Ruiz",
                                            sha_of("M").substr(0, 8),
                                            {sha_of("B"), sha_of("X")}}));
  // The comparison the other way round runs beside the chain, so only the set is fixed; the
  // overlap itself is checked below.
  auto sent = paths(*hosts.repository);
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent,
            (std::vector<std::string>{
                "/api/v4/projects/7", "/api/v4/projects/7/repository/branches/release%2F2026",
                "/api/v4/projects/7/repository/compare", "/api/v4/projects/7/repository/compare"}));
}

// F is a later parent of M and also in the range, so it is dropped, while A, the first parent,
// stays. The title is the whole commit message, blank line included. The short id is the first
// eight characters of the full one: A0000000 for A.
TEST(CommitDiffServiceRun, GithubRunKeepsMultiLineTitlesAndEightCharacterIds) {
  Hosts hosts{std::make_unique<FakeHost>(version_scenario()),
              std::make_unique<FakeHost>(
                  github_scenario({{"A", {"R"}, "Fix rounding\n\nUse banker's rounding."},
                                   {"F", {"R"}, ""},
                                   {"M", {"A", "F"}, "Merge pull request #42\n\nFix rounding"}}))};
  const auto service = make_commit_diff_service();
  const auto diff = service.run(github_service(hosts));
  ASSERT_TRUE(diff.has_value()) << diff.error();
  EXPECT_EQ(item_ids(*diff), (std::vector<std::string>{"M", "A"}));  // F merged in by M
  EXPECT_EQ(diff->items[1].title, "Fix rounding\n\nUse banker's rounding.");
  EXPECT_EQ(diff->items[1].author_name, "Lee Chan");
  EXPECT_EQ(diff->items[1].short_id, "A0000000");
  EXPECT_EQ(diff->default_branch_hash, "c3d4e5f6");
  EXPECT_EQ(diff->default_branch_id, kQa);
  EXPECT_EQ(diff->production_ahead_by, 0U);  // the fixture's compare is "ahead"
}

// With two environments the comparison is asked even when both run the same version. The three
// requests are kQa compared with itself, the project and the branch.
TEST(CommitDiffServiceRun, SameHashGivesNoItemsAndStillReadsTheBranch) {
  auto versions = scenario_of({route("/billing/qa/version", version_body(kQa)),
                               route("/billing/prod/version", version_body(kQa))});
  auto repo = scenario_of(
      {route("/repos/acme-payments/billing/compare/" + kQa + "..." + kQa, github_compare({})),
       route("/repos/acme-payments/billing", read_fixture("github/repo.json")),
       route("/repos/acme-payments/billing/branches/main", read_fixture("github/branch.json"))});
  Hosts hosts{std::make_unique<FakeHost>(versions), std::make_unique<FakeHost>(repo)};
  const auto diff = make_commit_diff_service().run(github_service(hosts));
  ASSERT_TRUE(diff.has_value()) << diff.error();
  EXPECT_TRUE(diff->items.empty());
  EXPECT_EQ(diff->default_branch_hash, "c3d4e5f6");
  EXPECT_EQ(hosts.repository->request_count(), 3U);
}

TEST(CommitDiffServiceRun, GitlabCountsWhatProductionRunsThatQaLacks) {
  Hosts hosts{std::make_unique<FakeHost>(version_scenario()),
              std::make_unique<FakeHost>(
                  gitlab_scenario({{"A", {"R"}, ""}}, {{"H", {"R"}, "Hotfix"}, {"I", {"H"}, ""}}))};
  const auto diff = make_commit_diff_service().run(gitlab_service(hosts));
  ASSERT_TRUE(diff.has_value()) << diff.error();
  EXPECT_EQ(diff->production_ahead_by, 2U);
  EXPECT_EQ(item_ids(*diff), std::vector<std::string>{"A"});
  std::vector<fake_host::Pairs> compare_queries;
  for (const auto& r : hosts.repository->requests()) {
    if (r.path.ends_with("/compare")) compare_queries.push_back(r.query);
  }
  EXPECT_EQ(compare_queries.size(), 2U);
  // The two comparisons may arrive in either order, so the reverse one is searched for instead of
  // being expected at a fixed place.
  EXPECT_TRUE(std::find(compare_queries.begin(), compare_queries.end(),
                        fake_host::Pairs{{"from", kQa}, {"to", kProd}}) != compare_queries.end());
}

TEST(CommitDiffServiceRun, GitlabAsksNoReverseComparisonWhenBothRunTheSameVersion) {
  auto versions = scenario_of({route("/billing/qa/version", version_body(kQa)),
                               route("/billing/prod/version", version_body(kQa))});
  auto repository = gitlab_scenario({});
  // routes[0] is the forward comparison, which now has the same hash on both sides. The reverse
  // route stays in the scenario, but asking it would make a fourth request; the three expected are
  // the forward comparison, the project and the branch.
  repository.routes[0].query = fake_host::Pairs{{"from", kQa}, {"to", kQa}};
  Hosts hosts{std::make_unique<FakeHost>(versions), std::make_unique<FakeHost>(repository)};
  const auto diff = make_commit_diff_service().run(gitlab_service(hosts));
  ASSERT_TRUE(diff.has_value()) << diff.error();
  EXPECT_EQ(diff->production_ahead_by, 0U);
  EXPECT_EQ(hosts.repository->request_count(), 3U);
}

// The forward chain goes on while the reverse comparison fails; only one result comes.
TEST(CommitDiffServiceRunAll, AFailedReverseComparisonFailsTheServiceOnce) {
  auto repository = gitlab_scenario({{"A", {"R"}, ""}});
  // routes[1] is the comparison from QA to Production. The forward comparison, the project and the
  // branch still answer normally, so the failure can only come from the reverse side.
  repository.routes[1].status = 500;
  repository.routes[1].body = R"({"message":"500 Internal Server Error"})";
  Hosts hosts{std::make_unique<FakeHost>(version_scenario()),
              std::make_unique<FakeHost>(repository)};
  const std::vector<services::Service> services = {gitlab_service(hosts)};
  std::vector<CommitDiffResult<CommitDiff>> results;
  // The callback appends instead of writing to an index, so that a second result for the same
  // service would show up as a second element.
  make_commit_diff_service().run_all(services,
                                     [&](std::size_t, CommitDiffResult<CommitDiff>&& result) {
                                       results.push_back(std::move(result));
                                     });
  ASSERT_EQ(results.size(), 1U);
  ASSERT_FALSE(results[0].has_value());
  EXPECT_EQ(results[0].error().detail, CommitDiffError::Detail{GitlabClientError::Generic});
}

// GitHub's behind_by is the number of commits Production runs that QA lacks, and it must reach the
// result without a second comparison. In the diverged case, 1 ahead and 3 behind gives one item
// and a production_ahead_by of 3; ahead and identical both give 0.
TEST(CommitDiffServiceRun, GithubTellsFromItsCompareStatusWhatProductionRunsThatQaLacks) {
  struct Case {
    const char* status;
    int ahead_by;
    int behind_by;
    std::uint64_t production_ahead_by;
  };
  const std::vector<Case> cases = {
      {"behind", 0, 4, 4},
      {"diverged", 1, 3, 3},
      {"ahead", 1, 0, 0},
      {"identical", 0, 0, 0},
  };
  for (const auto& c : cases) {
    // The list has to agree with ahead_by, which is 0 or 1 in these cases, so one commit or none
    // is enough.
    const std::vector<FakeCommit> qa_only =
        c.ahead_by > 0 ? std::vector<FakeCommit>{{"A", {"R"}, ""}} : std::vector<FakeCommit>{};
    auto repository = github_scenario(qa_only);
    auto body = json::parse(repository.routes[0].body);
    body["status"] = c.status;
    body["ahead_by"] = c.ahead_by;
    body["behind_by"] = c.behind_by;
    repository.routes[0].body = body.dump();
    Hosts hosts{std::make_unique<FakeHost>(version_scenario()),
                std::make_unique<FakeHost>(repository)};
    const auto diff = make_commit_diff_service().run(github_service(hosts));
    ASSERT_TRUE(diff.has_value()) << c.status;
    EXPECT_EQ(diff->production_ahead_by, c.production_ahead_by) << c.status;
    EXPECT_EQ(diff->items.size(), qa_only.size()) << c.status;
    EXPECT_EQ(hosts.repository->request_count(), 3U) << c.status;  // no second comparison
  }
}

// Both versions are asked together, and one failing leaves the other request running.
TEST(CommitDiffServiceRun, VersionFailureEndsTheRunBeforeTheRepositoryHost) {
  for (const bool qa_fails : {true, false}) {
    // The two rounds fail in different ways: first QA answers with status 502, then Production
    // answers 200 with a null version. The reason has to tell them apart, as "HTTP 502" and as
    // "unreadable answer".
    auto versions = scenario_of(
        {route("/billing/qa/version", qa_fails ? "<html>502</html>" : version_body(kQa),
               qa_fails ? 502 : 200),
         route("/billing/prod/version", qa_fails ? version_body(kProd) : R"({"version":null})")});
    // Neither is answered before both have arrived; one after the other would wait out the hold.
    versions.hold_until_in_flight = 2;
    Hosts hosts{std::make_unique<FakeHost>(versions),
                std::make_unique<FakeHost>(gitlab_scenario({}))};
    // Capturing has to begin before the run. Exactly one record is expected, so the version
    // request that succeeds must log nothing, and the record has to name the side that failed.
    const testing::LogCapture logs;
    const auto diff = make_commit_diff_service().run(gitlab_service(hosts));
    ASSERT_FALSE(diff.has_value());
    // Only the detail is compared here, because the reason differs between the two rounds and is
    // checked on its own below.
    EXPECT_EQ(diff.error().detail,
              CommitDiffError::service_deployed_version(ServiceDeployedVersionClientError::Generic)
                  .detail);
    ASSERT_TRUE(diff.error().reason.has_value());
    EXPECT_NE(diff.error().reason->detail.find(qa_fails ? "HTTP 502" : "unreadable answer"),
              std::string::npos)
        << diff.error().reason->line();
    EXPECT_EQ(hosts.versions->request_count(), 2U);  // the other request still ran
    EXPECT_EQ(hosts.versions->max_in_flight(), 2U);
    EXPECT_EQ(hosts.repository->request_count(), 0U);
    ASSERT_EQ(logs.records().size(), 1U);
    EXPECT_NE(logs.records()[0].message.find(qa_fails ? "QA hash" : "PROD hash"),
              std::string::npos);
  }
}

// A missing token shows only once the versions are known: two version requests go out and none
// reaches the repository host. Each half leaves out one token and supplies the other, so the error
// also has to come from the client that the service's repository needs.
TEST(CommitDiffServiceRun, MissingTokenFailsAfterTheTwoVersionRequests) {
  Hosts gitlab_hosts{std::make_unique<FakeHost>(version_scenario()),
                     std::make_unique<FakeHost>(gitlab_scenario({}))};
  const auto no_gitlab =
      make_commit_diff_service(std::nullopt, "ghp_secret").run(gitlab_service(gitlab_hosts));
  EXPECT_EQ(no_gitlab.error(), CommitDiffError::gitlab(GitlabClientError::AccessTokenNotPresent));
  EXPECT_EQ(gitlab_hosts.versions->request_count(), 2U);
  EXPECT_EQ(gitlab_hosts.repository->request_count(), 0U);

  Hosts github_hosts{std::make_unique<FakeHost>(version_scenario()),
                     std::make_unique<FakeHost>(github_scenario({}))};
  const auto no_github =
      make_commit_diff_service("glpat-secret", std::nullopt).run(github_service(github_hosts));
  EXPECT_EQ(no_github.error(), CommitDiffError::github(GithubClientError::AccessTokenNotPresent));
  EXPECT_EQ(github_hosts.versions->request_count(), 2U);
  EXPECT_EQ(github_hosts.repository->request_count(), 0U);
}

TEST(CommitDiffServiceRun, HostFailuresStopAtTheFailingStep) {
  struct Case {
    const char* name;
    std::string broken_path;
    std::size_t expected_requests;
  };
  // The counts follow the order of the steps. The two comparisons go out together, so there are 2
  // requests even when both fail; the project is the third and the branch the fourth. A failed
  // step lets no later one start.
  const std::vector<Case> cases = {
      {"both comparisons", "/api/v4/projects/7/repository/compare", 2},
      {"project", "/api/v4/projects/7", 3},
      {"branch", "/api/v4/projects/7/repository/branches/release%2F2026", 4},
  };
  for (const auto& c : cases) {
    auto repo = gitlab_scenario({{"A", {"R"}, ""}});
    for (auto& r : repo.routes) {
      // The whole path has to match. /api/v4/projects/7 is also the beginning of the comparison
      // and branch paths, so a prefix test would break all the steps in the project case. The
      // comparison case changes two routes, since both directions share that path.
      if (r.path == c.broken_path) {
        r.status = 404;
        r.body = R"({"message":"404 Not Found"})";
      }
    }
    Hosts hosts{std::make_unique<FakeHost>(version_scenario()), std::make_unique<FakeHost>(repo)};
    const auto diff = make_commit_diff_service().run(gitlab_service(hosts));
    ASSERT_FALSE(diff.has_value()) << c.name;
    EXPECT_EQ(diff.error().detail, CommitDiffError::gitlab(GitlabClientError::Generic).detail)
        << c.name;
    ASSERT_TRUE(diff.error().reason.has_value()) << c.name;
    EXPECT_EQ(diff.error().reason->detail,
              "HTTP 404 from " + hosts.repository->base_url() + c.broken_path + ": 404 Not Found")
        << c.name;
    EXPECT_EQ(hosts.repository->request_count(), c.expected_requests) << c.name;
  }
}

// A run sends four requests to the repository host: two comparisons, the project and the branch.
// Two runs make 8, yet the connection count stays at 2, the number needed for the overlapping
// pair. Both runs use one service object, so the second has to pick up the connections the first
// left open.
TEST(CommitDiffServiceRun, RequestsOverlapInPairsAndConnectionsAreKept) {
  auto versions = version_scenario();
  versions.hold_until_in_flight = 2;
  auto repository = gitlab_scenario({{"A", {"R"}, ""}});
  repository.hold_until_in_flight = 2;  // the two comparisons must be asked together
  Hosts hosts{std::make_unique<FakeHost>(versions), std::make_unique<FakeHost>(repository)};
  const auto service = make_commit_diff_service();
  ASSERT_TRUE(service.run(gitlab_service(hosts)).has_value());
  EXPECT_EQ(hosts.versions->max_in_flight(), 2U);
  EXPECT_EQ(hosts.repository->max_in_flight(), 2U);
  EXPECT_EQ(hosts.repository->connection_count(), 2U);
  ASSERT_TRUE(service.run(gitlab_service(hosts)).has_value());
  EXPECT_EQ(hosts.repository->request_count(), 8U);
  EXPECT_EQ(hosts.repository->connection_count(), 2U);
}

// The scenario file other suites and demos start the fake host with.
TEST(CommitDiffServiceRun, ScenarioFileServesBothHostKinds) {
  auto scenario = fake_host::load_scenario(std::string(VERDRIFT_SOURCE_DIR) +
                                           "/tests/fixtures/scenarios/commit_diff.json");
  ASSERT_TRUE(scenario.has_value()) << scenario.error();
  // One host plays the version endpoints, GitLab and GitHub at once, so both repository kinds
  // below are given the same base URL and must lead to the same commits.
  FakeHost host(*scenario);
  const std::string qa = host.base_url() + "/billing/qa/version";
  const std::string prod = host.base_url() + "/billing/prod/version";
  const auto service = make_commit_diff_service();
  for (const auto& repository : std::vector<services::Repository>{
           services::GitlabRepository{host.base_url(), 7},
           services::GithubRepository{host.base_url(), "acme-payments", "billing"}}) {
    const auto diff = service.run(services::Service{"billing", qa, prod, repository});
    ASSERT_TRUE(diff.has_value()) << diff.error();
    ASSERT_EQ(diff->items.size(), 3U);
    EXPECT_EQ(diff->items[0].id, kQa);  // the merge commit, newest first
    EXPECT_EQ(diff->items[2].short_id.substr(0, 8), "a1b2c3d4");
    EXPECT_EQ(diff->default_branch_hash, "c3d4e5f6");
  }
}

// A GitHub range of `total` commits: the plain compare answer holds the first `first_answer`
// of them, the paged one every commit, 100 a page, each page linking to the next.
fake_host::Scenario github_paged_scenario(const std::vector<FakeCommit>& commits,
                                          std::size_t first_answer) {
  const std::string compare_path = "/repos/acme-payments/billing/compare/" + kProd + "..." + kQa;
  // first_answer must not be larger than the number of commits, or this copy would run past the
  // end of the list.
  auto whole = json::parse(github_compare(
      std::vector<FakeCommit>(commits.begin(), commits.begin() + static_cast<long>(first_answer))));
  // github_compare has just set this to first_answer. Raising it to the full number is what makes
  // the answer partial: 250 commits listed, 600 in total.
  whole["total_commits"] = commits.size();
  whole["html_url"] = "https://github.acme.test/acme-payments/billing/compare/p...q";
  auto first = route(compare_path, whole.dump());
  // An empty query marks the plain request without page parameters. Later code depends on the
  // difference: page routes are the ones whose query is present and not empty.
  first.query = fake_host::Pairs{};
  std::vector<fake_host::Route> routes = {first};
  // Rounds up, so that a last page that is not full still counts: 600 commits give 6 pages, 601
  // would give 7.
  const std::size_t pages = (commits.size() + 99) / 100;
  for (std::size_t page = 1; page <= pages; ++page) {
    // Pages are counted from 1, so page 2 covers commits 100 to 199. The end is limited to the
    // list's length for a last page with fewer than 100 commits.
    const auto begin = commits.begin() + static_cast<long>((page - 1) * 100);
    const auto end = commits.begin() + static_cast<long>(std::min(page * 100, commits.size()));
    auto body = json::parse(github_compare(std::vector<FakeCommit>(begin, end)));
    body["total_commits"] = commits.size();
    auto r = route(compare_path, body.dump());
    r.query = fake_host::Pairs{{"per_page", "100"}, {"page", std::to_string(page)}};
    // The last page gets no next link. The address is written as {base_url} because the host, and
    // with it the real address, exists only after the scenario has been built.
    if (page < pages) {
      r.headers = {{"Link", "<{base_url}" + compare_path + "?per_page=100&page=" +
                                std::to_string(page + 1) + ">; rel=\"next\""}};
    }
    routes.push_back(r);
  }
  routes.push_back(route("/repos/acme-payments/billing", read_fixture("github/repo.json")));
  routes.push_back(
      route("/repos/acme-payments/billing/branches/main", read_fixture("github/branch.json")));
  return scenario_of(routes);
}

// c0 … c{n-1}, each on the one before; every hundredth (from c150) merges in the commit
// fifty before it, which then sits on an earlier page than its merge.
std::vector<FakeCommit> long_history(std::size_t n) {
  std::vector<FakeCommit> commits;
  for (std::size_t i = 0; i < n; ++i) {
    // The closing x keeps sha_of from giving two commits the same id: without it, c1 and c10 would
    // both be padded to c1 and zeros.
    const std::string id = "c" + std::to_string(i) + "x";
    std::vector<std::string> parents = {i == 0 ? "R" : "c" + std::to_string(i - 1) + "x"};
    // The merges are at 150, 250, 350 and so on: c150x names c100x as its second parent, c250x
    // names c200x. That makes 5 merges in 600 commits and 99 in 10,000. Each merged commit is also
    // the first parent of the one after it, but being named as a later parent is enough to have it
    // dropped from the items.
    if (i >= 150 && i % 100 == 50) parents.push_back("c" + std::to_string(i - 50) + "x");
    commits.push_back({id, parents, ""});
  }
  return commits;
}

// The plain answer holds only 250 of 600 commits. The range is then read again from page 1 instead
// of being continued after commit 250, and the result must hold no commit twice: 600 less the 5
// merged heads is 595.
TEST(CommitDiffServiceRun, GithubRangeLargerThanOneAnswerIsReadWholePageByPage) {
  Hosts hosts{std::make_unique<FakeHost>(version_scenario()),
              std::make_unique<FakeHost>(github_paged_scenario(long_history(600), 250))};
  const auto diff = make_commit_diff_service().run(github_service(hosts));
  ASSERT_TRUE(diff.has_value()) << diff.error();
  // 600 commits less the five heads merged in from earlier pages.
  ASSERT_EQ(diff->items.size(), 595U);
  EXPECT_EQ(diff->items.front().id, sha_of("c599x"));
  EXPECT_EQ(diff->items.back().id, sha_of("c0x"));
  for (const auto* merged : {"c100x", "c200x", "c300x", "c400x", "c500x"}) {
    EXPECT_EQ(std::count_if(diff->items.begin(), diff->items.end(),
                            [&](const auto& item) { return item.id == sha_of(merged); }),
              0)
        << merged;
  }
  EXPECT_EQ(diff->incomplete_range, std::nullopt);
  EXPECT_EQ(diff->compare_url, "https://github.acme.test/acme-payments/billing/compare/p...q");
  // GitHub requests follow one another, so the exact order can be checked: the plain comparison
  // with an empty query, six pages, then the project and the branch, which have no query either.
  std::vector<std::string> queries;
  for (const auto& r : hosts.repository->requests()) queries.push_back(r.raw_query);
  EXPECT_EQ(queries,
            (std::vector<std::string>{"", "per_page=100&page=1", "per_page=100&page=2",
                                      "per_page=100&page=3", "per_page=100&page=4",
                                      "per_page=100&page=5", "per_page=100&page=6", "", ""}));
}

TEST(CommitDiffServiceRun, GithubRangeBeyondTheCapIsCutAndLogged) {
  // 10,100 distinct commits, a page of them after another.
  Hosts hosts{std::make_unique<FakeHost>(version_scenario()),
              std::make_unique<FakeHost>(github_paged_scenario(long_history(10'100), 250))};
  const testing::LogCapture logs;

  const auto diff = make_commit_diff_service().run(github_service(hosts));

  ASSERT_TRUE(diff.has_value()) << diff.error();
  EXPECT_EQ(diff->incomplete_range, (IncompleteRange{10000, 10100}));
  // The first 10,000 less the 99 heads merged in among them.
  EXPECT_EQ(diff->items.size(), 10000U - 99U);
  // Commits are read from the oldest on, so a cut loses the newest ones. Counting starts at c0x,
  // which makes c9999x the ten-thousandth commit and the first item, while c10000x to c10099x are
  // missing.
  EXPECT_EQ(diff->items.front().id, sha_of("c9999x"));
  // One plain comparison, 100 pages of 100 commits, then the project and the branch. The scenario
  // also has a page 101, but it is not asked for once 10,000 commits are read.
  EXPECT_EQ(hosts.repository->request_count(), 1U + 100U + 2U);
  const auto records = logs.records();
  EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const auto& record) {
    return record.message == "Comparison cut after 10000 of 10100 commits";
  }));
}

// GitLab lists the whole range in one answer. This host sends the first half of it (well
// past the cap) and then nothing: only a client that stops reading at the cap gets through.
TEST(CommitDiffServiceRun, GitlabRangeBeyondTheCapIsReadOnlyThatFarAndMarkedCut) {
  auto repository = gitlab_scenario({});
  for (auto& r : repository.routes) {
    // The first pair of the query is "from", so this picks the comparison from Production to QA
    // and leaves the reverse one complete. Half of 20,500 commits is about 10,250, enough to pass
    // the cap of 10,000 before the host goes silent.
    if (r.path.ends_with("/compare") && r.query && r.query->front().second == kProd) {
      r.body = gitlab_compare(long_history(20'500));
      r.failure = fake_host::Failure::Stall;
    }
  }
  Hosts hosts{std::make_unique<FakeHost>(version_scenario()),
              std::make_unique<FakeHost>(repository)};
  const testing::LogCapture logs;

  const auto diff = make_commit_diff_service().run(gitlab_service(hosts));

  ASSERT_TRUE(diff.has_value()) << diff.error();
  // The host gives no count: the total is not known.
  EXPECT_EQ(diff->incomplete_range, (IncompleteRange{10000, std::nullopt}));
  EXPECT_EQ(diff->items.front().id, sha_of("c9999x"));
  EXPECT_EQ(diff->items.back().id, sha_of("c0x"));
  const auto records = logs.records();
  EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const auto& record) {
    return record.message == "Comparison cut after 10000 commits";
  }));
}

// This is the border case: a range of exactly 10,000 commits is not marked as cut. Reaching the
// cap is therefore not enough; there has to be more behind it.
TEST(CommitDiffServiceRun, GitlabRangeUpToTheCapIsWhole) {
  Hosts hosts{std::make_unique<FakeHost>(version_scenario()),
              std::make_unique<FakeHost>(gitlab_scenario(long_history(10'000)))};
  const auto diff = make_commit_diff_service().run(gitlab_service(hosts));
  ASSERT_TRUE(diff.has_value()) << diff.error();
  EXPECT_EQ(diff->incomplete_range, std::nullopt);
  EXPECT_EQ(diff->items.front().id, sha_of("c9999x"));
}

// When the pages are of no use, the run still succeeds with the 250 commits of the plain answer
// and reports 250 of 600. Refused and ignored pages give the same result and differ only in the
// warning, so the log is the place that tells them apart.
TEST(CommitDiffServiceRun, GithubPagesThatCannotBeReadLeaveTheFirstAnswerMarkedCut) {
  struct Case {
    const char* name;
    int page_status;  // 0: the host ignores the page parameters
    const char* warning;
  };
  const std::vector<Case> cases = {
      {"pages refused", 404, "Comparison pages could not be read; showing 250 of 600 commits"},
      {"pages ignored", 0, "Comparison cut after 250 of 600 commits"},
  };
  for (const auto& c : cases) {
    auto repo = github_paged_scenario(long_history(600), 250);
    for (auto& r : repo.routes) {
      // Skips the plain comparison, the project and the branch, and changes the page routes alone.
      // Because routes[0] is skipped too, its body is still the first answer when it is copied
      // below.
      if (!r.query || r.query->empty()) continue;
      if (c.page_status != 0) {
        r.status = c.page_status;
        r.body = R"({"message":"Not Found"})";
      } else {
        r.body = repo.routes[0].body;  // the first answer again, with no link
        r.headers.clear();
      }
    }
    Hosts hosts{std::make_unique<FakeHost>(version_scenario()), std::make_unique<FakeHost>(repo)};
    const testing::LogCapture logs;
    const auto diff = make_commit_diff_service().run(github_service(hosts));
    ASSERT_TRUE(diff.has_value()) << c.name;
    // Counted before the merged-in head is dropped from the list.
    EXPECT_EQ(diff->incomplete_range, (IncompleteRange{250, 600})) << c.name;
    EXPECT_EQ(diff->items.size(), 249U) << c.name;  // 250, less c100 merged in by c150
    const auto records = logs.records();
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const auto& record) {
      return record.message == c.warning;
    })) << c.name;
  }
}

TEST(CommitDiffServiceRun, GitlabComparePageIsBuiltOnlyFromAWebAddressAndPlainRevisions) {
  Hosts hosts{std::make_unique<FakeHost>(version_scenario()),
              std::make_unique<FakeHost>(gitlab_scenario({{"A", {"R"}, ""}}))};
  const auto diff = make_commit_diff_service().run(gitlab_service(hosts));
  ASSERT_TRUE(diff.has_value()) << diff.error();
  EXPECT_EQ(diff->compare_url,
            "https://gitlab.acme.test/payments/billing/-/compare/" + kProd + "..." + kQa);

  struct Case {
    const char* web_url;
    const char* from;
    const char* to;
    std::optional<std::string> page;
  };
  // A page address is expected only in the first case, where the slash at the end of the project
  // address is dropped before the rest is added. The others give none: an address that is not a
  // web address or has a space in it, and revisions that are empty or hold a slash or a question
  // mark. Letters, digits, dots, underscores and hyphens pass.
  const std::vector<Case> cases = {
      {"https://gl.test/a/b/", "v1.2", "abc_1-2", "https://gl.test/a/b/-/compare/v1.2...abc_1-2"},
      {"javascript:alert(1)", "a", "b", std::nullopt},
      {"https://gl.test/a b", "a", "b", std::nullopt},
      {"https://gl.test/a", "../../admin", "b", std::nullopt},
      {"https://gl.test/a", "a", "b?x=1", std::nullopt},
      {"https://gl.test/a", "", "b", std::nullopt},
      {"https://gl.test/a", "a", "b/../../c", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gitlab_compare_page(c.web_url, c.from, c.to), c.page) << c.web_url << " " << c.from;
  }
}

TEST(CommitDiffServiceRunAll, EveryServiceAnswersOnceWithItsOwnResult) {
  Hosts gitlab_hosts{std::make_unique<FakeHost>(version_scenario()),
                     std::make_unique<FakeHost>(gitlab_scenario({{"A", {"R"}, ""}}))};
  Hosts github_hosts{std::make_unique<FakeHost>(version_scenario()),
                     std::make_unique<FakeHost>(github_scenario({{"B", {"R"}, ""}}))};
  // This service shares its hosts with the first one and differs only in the QA address, which has
  // no route. Its failure must not affect the first service's result.
  auto broken = gitlab_service(gitlab_hosts);
  broken.qa_url = gitlab_hosts.versions->base_url() + "/missing";
  const std::vector<services::Service> services = {gitlab_service(gitlab_hosts), broken,
                                                   github_service(github_hosts)};
  // Each service has its own counter and its own slot, so results may arrive in any order. The
  // counters are needed as well, because a slot alone would not show that it was written twice.
  std::vector<int> answers(services.size(), 0);
  std::vector<CommitDiffResult<CommitDiff>> results(services.size());

  make_commit_diff_service().run_all(services,
                                     [&](std::size_t index, CommitDiffResult<CommitDiff>&& result) {
                                       ++answers[index];
                                       results[index] = std::move(result);
                                     });

  EXPECT_EQ(answers, (std::vector<int>{1, 1, 1}));
  ASSERT_TRUE(results[0].has_value());
  EXPECT_EQ(item_ids(*results[0]), std::vector<std::string>{"A"});
  EXPECT_FALSE(results[1].has_value());
  ASSERT_TRUE(results[2].has_value());
  EXPECT_EQ(item_ids(*results[2]), std::vector<std::string>{"B"});
}

// Answers real hosts send that the program can explain: the reason says what went wrong.
TEST(CommitDiffServiceRun, RefusalsAndOddRepositoriesComeWithTheirDiagnosis) {
  struct Case {
    const char* name;
    bool github;
    std::string path;  // the answer changed
    int status;
    std::string body;
    fake_host::Pairs headers;
    std::string diagnosis;
  };
  // The project request itself succeeds with status 200 here; the null default branch is what ends
  // the run.
  auto empty_project = json::parse(read_fixture("gitlab/project.json"));
  empty_project["default_branch"] = nullptr;
  const std::string github_compare_path =
      "/repos/acme-payments/billing/compare/" + kProd + "..." + kQa;
  const std::vector<Case> cases = {
      {"gitlab empty repository",
       false,
       "/api/v4/projects/7",
       200,
       empty_project.dump(),
       {},
       "the repository has no default branch"},
      {"gitlab token expired",
       false,
       "/api/v4/projects/7/repository/compare",
       401,
       R"({"message":"401 Unauthorized"})",
       {},
       "the token was rejected (expired or revoked?)"},
      {"github renamed repository",
       true,
       github_compare_path,
       301,
       R"({"message":"Moved Permanently","url":"x","documentation_url":"y"})",
       {{"location", "https://api.github.com/repositories/1296269/compare/p...q"}},
       "the repository moved to https://api.github.com/repositories/1296269/compare/p...q"},
      {"github single sign-on",
       true,
       github_compare_path,
       403,
       R"({"message":"Resource protected by organization SAML enforcement."})",
       {{"x-github-sso", "required; url=https://github.com/orgs/acme/sso?authorization_request=A"}},
       "the token must be authorised for the organisation's single sign-on"},
  };
  for (const auto& c : cases) {
    auto repo =
        c.github ? github_scenario({{"A", {"R"}, ""}}) : gitlab_scenario({{"A", {"R"}, ""}});
    for (auto& r : repo.routes) {
      // The path alone selects the route, so the expired token case changes both GitLab
      // comparisons, while each of the other cases changes one route.
      if (r.path != c.path) continue;
      r.status = c.status;
      r.body = c.body;
      r.headers = c.headers;
    }
    Hosts hosts{std::make_unique<FakeHost>(version_scenario()), std::make_unique<FakeHost>(repo)};
    const testing::LogCapture logs;
    const auto service = c.github ? github_service(hosts) : gitlab_service(hosts);
    const auto diff = make_commit_diff_service().run(service);
    ASSERT_FALSE(diff.has_value()) << c.name;
    ASSERT_TRUE(diff.error().reason.has_value()) << c.name;
    EXPECT_EQ(diff.error().reason->diagnosis, c.diagnosis) << c.name;
    // A GitLab comparison asks both ways at once, so a refusal may be logged twice.
    const auto errors = logs.at_level(spdlog::level::err);
    ASSERT_FALSE(errors.empty()) << c.name;
    for (const auto& error : errors) {
      EXPECT_EQ(error.message, diff.error().reason->line()) << c.name;
      // Both tokens that make_commit_diff_service uses by default contain this word, so the search
      // finds either of them if it gets into a logged error.
      EXPECT_EQ(error.message.find("secret"), std::string::npos) << c.name;
    }
  }
}

// After a host says stop, the services on it fail at once with the stop's message, also in a
// later run, without a request; services on other hosts are compared as usual.
TEST(CommitDiffServiceRunAll, ARateLimitedHostIsNotAskedAgainAndOthersCarryOn) {
  auto limited_repo = gitlab_scenario({{"A", {"R"}, ""}});
  // The whole GitLab host refuses, project and branch included, so it makes no difference which
  // request is the first to be told to stop.
  for (auto& r : limited_repo.routes) {
    r.status = 429;
    r.body = R"({"message":"Retry later"})";
    r.headers = {{"ratelimit-remaining", "0"}, {"retry-after", "3600"}};
  }
  Hosts gitlab_hosts{std::make_unique<FakeHost>(version_scenario()),
                     std::make_unique<FakeHost>(limited_repo)};
  Hosts github_hosts{std::make_unique<FakeHost>(version_scenario()),
                     std::make_unique<FakeHost>(github_scenario({{"B", {"R"}, ""}}))};
  // The first run and the later run_all share this object on purpose: the stop learned in the
  // first has to be remembered in the second. Building a new service in between would create new
  // clients and no longer test that.
  const auto service = make_commit_diff_service();

  const auto first = service.run(gitlab_service(gitlab_hosts));
  ASSERT_FALSE(first.has_value());
  ASSERT_TRUE(first.error().reason.has_value());
  // The reset time depends on the clock at the moment of the run, so only its form of hours and
  // minutes can be checked.
  EXPECT_THAT(first.error().reason->diagnosis,
              ::testing::MatchesRegex("rate limit reached; resets at [0-2][0-9]:[0-5][0-9]"));
  // Both comparisons (each way) went out together, before the host said stop.
  const std::size_t asked_before_the_stop = gitlab_hosts.repository->request_count();
  EXPECT_GE(asked_before_the_stop, 1U);
  EXPECT_LE(asked_before_the_stop, 2U);

  // The GitHub service stands between two services on the stopped host, so it has to be carried
  // out after one has failed and must not be held up by the other.
  const std::vector<services::Service> services = {
      gitlab_service(gitlab_hosts), github_service(github_hosts), gitlab_service(gitlab_hosts)};
  std::vector<CommitDiffResult<CommitDiff>> results(services.size());
  service.run_all(services, [&](std::size_t index, CommitDiffResult<CommitDiff>&& result) {
    results[index] = std::move(result);
  });

  EXPECT_EQ(gitlab_hosts.repository->request_count(), asked_before_the_stop);
  for (const std::size_t gitlab : {0U, 2U}) {
    ASSERT_FALSE(results[gitlab].has_value());
    // The remembered stop has to give the same error as the refusal itself, reset time included in
    // its diagnosis.
    EXPECT_EQ(results[gitlab].error(), first.error());
  }
  ASSERT_TRUE(results[1].has_value());
  EXPECT_EQ(item_ids(*results[1]), std::vector<std::string>{"B"});
}

// A pipeline of its own: dev and qa run the same version (no comparison between them), then
// staging and production.
const std::string kStaging = "5a6b7c8d9e0f1a2b3c4d5e6f708192a3b4c5d6e7";

// QA and dev both answer kQa, so of the three steps between neighbours only the last two have
// different versions to compare.
fake_host::Scenario pipeline_versions() {
  return scenario_of({route("/billing/dev/version", version_body(kQa)),
                      route("/billing/qa/version", version_body(kQa)),
                      route("/billing/staging/version", version_body(kStaging)),
                      route("/billing/prod/version", version_body(kProd))});
}

// Works on its own copy of the service and adds the environments in pipeline order. The two older
// addresses stay set, but the pipeline tests count four version requests, one for each environment
// listed.
services::Service with_pipeline(services::Service service, const Hosts& hosts) {
  const std::string base = hosts.versions->base_url();
  service.environments = {{"dev", base + "/billing/dev/version"},
                          {"qa", base + "/billing/qa/version"},
                          {"staging", base + "/billing/staging/version"},
                          {"production", base + "/billing/prod/version"}};
  return service;
}

// Builds one direction of one step. Swapping from and to gives the opposite comparison, so each
// step that differs needs two of these routes.
fake_host::Route gitlab_compare_route(const std::string& from, const std::string& to,
                                      const std::vector<FakeCommit>& commits) {
  auto compare = route("/api/v4/projects/7/repository/compare", gitlab_compare(commits));
  compare.query = fake_host::Pairs{{"from", from}, {"to", to}};
  return compare;
}

// For each step, the comparison goes from the later environment's version to the earlier one's,
// which lists what has yet to move on. For staging to production that is B and C, shown as C, B;
// the opposite direction holds H alone, so production_ahead_by is 1.
TEST(CommitDiffServiceRunPipeline, GitlabComparesEveryStepThatDiffersInBothDirections) {
  auto project_body = json::parse(read_fixture("gitlab/project.json"));
  project_body["default_branch"] = "main";
  auto repository = scenario_of(
      {gitlab_compare_route(kStaging, kQa, {{"A", {"R"}, "Feature"}}),
       gitlab_compare_route(kQa, kStaging, {}),
       gitlab_compare_route(kProd, kStaging, {{"B", {"R"}, ""}, {"C", {"B"}, ""}}),
       gitlab_compare_route(kStaging, kProd, {{"H", {"R"}, "Hotfix"}}),
       route("/api/v4/projects/7", project_body.dump()),
       route("/api/v4/projects/7/repository/branches/main", read_fixture("gitlab/branch.json"))});
  Hosts hosts{std::make_unique<FakeHost>(pipeline_versions()),
              std::make_unique<FakeHost>(repository)};
  const auto diff = make_commit_diff_service().run(with_pipeline(gitlab_service(hosts), hosts));
  ASSERT_TRUE(diff.has_value()) << diff.error();

  EXPECT_EQ(diff->environments,
            (std::vector<EnvironmentVersion>{
                {"dev", kQa}, {"qa", kQa}, {"staging", kStaging}, {"production", kProd}}));
  // The last step is the result's own fields, so whatever reads only them reads it.
  EXPECT_EQ(diff->qa_hash, kStaging);
  EXPECT_EQ(diff->prod_hash, kProd);
  EXPECT_EQ(item_ids(*diff), (std::vector<std::string>{"C", "B"}));
  EXPECT_EQ(diff->production_ahead_by, 1U);
  const std::string compare_page = "https://gitlab.acme.test/payments/billing/-/compare/";
  EXPECT_EQ(diff->compare_url, compare_page + kProd + "..." + kStaging);
  ASSERT_EQ(diff->earlier_steps.size(), 2U);
  // Steps with equal versions are still in the result, so that the pipeline has no gap: no items,
  // nothing cut, a count of 0, and a compare address with kQa on both sides.
  EXPECT_EQ(diff->earlier_steps[0],
            (StepDiff{"dev", "qa", {}, compare_page + kQa + "..." + kQa, std::nullopt, 0}));
  const StepDiff& into_staging = diff->earlier_steps[1];
  EXPECT_EQ(into_staging.from, "qa");
  EXPECT_EQ(into_staging.to, "staging");
  ASSERT_EQ(into_staging.items.size(), 1U);
  EXPECT_EQ(into_staging.items[0].title, "Feature");
  EXPECT_EQ(into_staging.to_ahead_by, 0U);

  // step_of counts earlier_steps first and then the last step, which is kept in the result's own
  // fields. With two earlier steps, index 2 is therefore staging to production, and step_count is
  // 2 + 1 = 3.
  const StepView last = step_of(*diff, 2);
  EXPECT_EQ(last.from, "staging");
  EXPECT_EQ(last.to, "production");
  EXPECT_EQ(last.from_version, kStaging);
  EXPECT_EQ(step_of(*diff, 1).to_version, kStaging);
  EXPECT_EQ(step_count(*diff), 3U);
  EXPECT_EQ(earliest_version(*diff), kQa);

  // No comparison between dev and qa: four comparisons, the project and the branch.
  EXPECT_EQ(hosts.repository->request_count(), 6U);
  // Four environments give four version requests, although dev and QA answer with the same hash.
  EXPECT_EQ(hosts.versions->request_count(), 4U);
}

// Three environments make two steps. The step from QA to Production fills the result's own items,
// B and A, and dev to QA becomes the single earlier step with N. Each step has its own comparison
// route, since GitHub puts both versions into the path.
TEST(CommitDiffServiceRunPipeline, GithubStepsAndTheEarliestEnvironmentAgainstMain) {
  const std::string kDev = "0123456789abcdef0123456789abcdef01234567";
  auto versions = scenario_of({route("/billing/dev/version", version_body(kDev)),
                               route("/billing/qa/version", version_body(kQa)),
                               route("/billing/prod/version", version_body(kProd))});
  auto repository = scenario_of(
      {route("/repos/acme-payments/billing/compare/" + kQa + "..." + kDev,
             github_compare({{"N", {"R"}, "Next"}})),
       route("/repos/acme-payments/billing/compare/" + kProd + "..." + kQa,
             github_compare({{"A", {"R"}, ""}, {"B", {"A"}, ""}})),
       route("/repos/acme-payments/billing", read_fixture("github/repo.json")),
       route("/repos/acme-payments/billing/branches/main", read_fixture("github/branch.json"))});
  Hosts hosts{std::make_unique<FakeHost>(versions), std::make_unique<FakeHost>(repository)};
  auto service = github_service(hosts);
  const std::string base = hosts.versions->base_url();
  service.environments = {{"dev", base + "/billing/dev/version"},
                          {"qa", base + "/billing/qa/version"},
                          {"production", base + "/billing/prod/version"}};
  const auto diff = make_commit_diff_service().run(service);
  ASSERT_TRUE(diff.has_value()) << diff.error();
  EXPECT_EQ(item_ids(*diff), (std::vector<std::string>{"B", "A"}));
  ASSERT_EQ(diff->earlier_steps.size(), 1U);
  EXPECT_EQ(diff->earlier_steps[0].items.size(), 1U);
  // QA runs the branch's last commit, but dev, the earliest environment, does not.
  EXPECT_FALSE(qa_is_newest(*diff));
}

// Staging and Production both fail, and the error has to name staging, the earlier of the two in
// the pipeline, whichever answer arrives first. All four versions are still asked for.
TEST(CommitDiffServiceRunPipeline, TheEarliestFailingEnvironmentIsReportedAndNothingMoreAsked) {
  auto versions = pipeline_versions();
  for (auto& r : versions.routes) {
    if (r.path == "/billing/staging/version" || r.path == "/billing/prod/version") {
      r.status = 503;
      r.body = "<html>503</html>";
    }
  }
  // The repository host has no routes at all, and the count of 0 below shows that nothing was sent
  // to it after the versions failed.
  Hosts hosts{std::make_unique<FakeHost>(versions), std::make_unique<FakeHost>(scenario_of({}))};
  const auto diff = make_commit_diff_service().run(with_pipeline(gitlab_service(hosts), hosts));
  ASSERT_FALSE(diff.has_value());
  EXPECT_EQ(hosts.versions->request_count(), 4U);
  EXPECT_EQ(hosts.repository->request_count(), 0U);
  ASSERT_TRUE(diff.error().reason.has_value());
  EXPECT_THAT(diff.error().reason->line(), ::testing::HasSubstr("/billing/staging/version"));
}

}  // namespace
}  // namespace verdrift::services::commit_diff
