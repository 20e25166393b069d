/*
 * Drives DiscoveryService through real GitLab and GitHub clients against a FakeHost that serves
 * canned answers, so the tests cover requests, parsing, ordering and error mapping together.
 * Discovery calls list groups and then the services inside chosen groups; run_sink turns chosen
 * services into full ones with URL templates and hands them to a sink. RecordingSink stands at
 * that end and keeps what it was given. Request counts and paths on the host show which calls went
 * out, or that none did.
 */
#include "services/discovery_service/discovery_service.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/client_test_support.hpp"
#include "client/fixture_loader.hpp"

namespace verdrift::services::discovery_service {
namespace {

using client::github::GithubClient;
using client::github::GithubClientError;
using client::gitlab::GitlabClient;
using client::gitlab::GitlabClientError;
using fake_host::FakeHost;
using testing::quick_http;
using testing::read_fixture;
using testing::route;
using testing::scenario_of;

// Records what reaches it; fails when told to.
class RecordingSink : public sink::Sink {
 public:
  explicit RecordingSink(bool succeed) : succeed_(succeed) {}
  // Stores the services before looking at succeed_, so a write that is told to fail still shows up
  // in written(). A later write replaces the earlier list and does not add to it.
  std::optional<sink::SinkReceipt> write(std::vector<services::Service> services) const override {
    const std::scoped_lock lock(mutex_);
    written_ = std::move(services);
    if (!succeed_) return std::nullopt;
    return sink::SinkReceipt{sink::KeptCopy{"/home/u/.verdrift/verdrift.yaml.backup-1", "why"}};
  }
  // Returns a copy made under the lock, so a test can inspect it without holding the mutex.
  std::vector<services::Service> written() const {
    const std::scoped_lock lock(mutex_);
    return written_;
  }

 private:
  bool succeed_;
  // Mutable, like written_, because write() is const and still has to lock and record.
  mutable std::mutex mutex_;
  mutable std::vector<services::Service> written_;
};

// Both clients share one HTTP client. The sink may stay null for tests that only discover; a test
// that calls run_sink passes its own.
DiscoveryService service_with_tokens(std::shared_ptr<const sink::Sink> sink = nullptr) {
  auto http = quick_http();
  return DiscoveryService(std::make_shared<const GitlabClient>("glpat-token", http),
                          std::make_shared<const GithubClient>("ghp-token", http), std::move(sink));
}

// Passing nullopt as the token lets a test tell a refusal inside the client from an answer of the
// host.
DiscoveryService service_without_tokens() {
  auto http = quick_http();
  return DiscoveryService(std::make_shared<const GitlabClient>(std::nullopt, http),
                          std::make_shared<const GithubClient>(std::nullopt, http), nullptr);
}

// Keeps order and duplicates, since the tests compare the whole list and not a set.
std::vector<std::string> names(const std::vector<DiscoveredService>& services) {
  std::vector<std::string> out;
  for (const auto& s : services) out.push_back(s.name);
  return out;
}

// Builds a project list as JSON: {{11, "first-a"}, {99, "shared"}} gives an array of two objects
// with ids 11 and 99. Names go in without escaping, so they must not contain quotes or
// backslashes. Each project is marked archived, and the tests still expect it in the results.
std::string projects(std::initializer_list<std::pair<int, const char*>> entries) {
  std::string body = "[";
  for (const auto& [id, name] : entries) {
    // The body starts as "[", so a length above 1 means an entry is already there and a comma is
    // due.
    if (body.size() > 1) body += ",";
    body += R"({"id":)" + std::to_string(id) + R"(,"name":")" + name +
            R"(","default_branch":"main","archived":true})";
  }
  return body + "]";
}

TEST(GitlabDiscovery, GroupsAreNamedByFullPathWhenTheAnswerHasOne) {
  FakeHost host(scenario_of({route("/api/v4/groups", read_fixture("gitlab/groups.json"))}));
  const auto groups =
      service_with_tokens().run_group_discovery(Repository::Gitlab, host.base_url());
  // An ASSERT and not an EXPECT, because the next line dereferences the result and must not run on
  // an error.
  ASSERT_TRUE(groups.has_value());
  EXPECT_EQ(*groups, (std::vector<Group>{{"payments", 12}, {"Ledger Team", 57}, {"Ops", 90}}));
}

TEST(GitlabDiscovery, GroupsAskedAtOnceGiveServicesInTheOrderOfTheIds) {
  // The first group answers last; a project of both groups is listed twice.
  auto slow = route("/api/v4/groups/1/projects", projects({{11, "first-a"}, {99, "shared"}}));
  // Group 3 has no delay, group 2 takes 150 ms and group 1 takes 300 ms, so answers tend to arrive
  // in the reverse of the id order. Collecting them by arrival would put "third" ahead of
  // "first-a".
  slow.delay = std::chrono::milliseconds(300);
  auto middle = route("/api/v4/groups/2/projects", projects({{21, "second"}}));
  middle.delay = std::chrono::milliseconds(150);
  auto scenario =
      scenario_of({slow, middle,
                   route("/api/v4/groups/3/projects", projects({{99, "shared"}, {31, "third"}}))});
  // Answers wait until all three are in flight, so a slow machine cannot make them overlap less.
  scenario.hold_until_in_flight = 3;
  FakeHost host(std::move(scenario));
  const std::string base = host.base_url();
  const auto services =
      service_with_tokens().run_service_discovery(GitlabServiceDiscoveryParams{base, {1, 2, 3}});
  ASSERT_TRUE(services.has_value());
  // Group 1 gives first-a and shared, group 2 second, group 3 shared and third. Project 99 stays
  // in twice: discovery does not remove duplicates across groups.
  EXPECT_EQ(names(*services),
            (std::vector<std::string>{"first-a", "shared", "second", "shared", "third"}));
  // Three at the peak proves that the groups are asked in parallel and not one after another.
  EXPECT_EQ(host.max_in_flight(), 3U);
  // Index 4 is "third", the last project of group 3, so its id must be 31. The repository URL is
  // the base URL from the parameters, not something read from the answer.
  const auto& repository = std::get<services::GitlabRepository>((*services)[4].repository);
  EXPECT_EQ(repository.repository_url, base);
  EXPECT_EQ(repository.project_id, 31U);
}

// Group 1 hangs, group 2 answers normally and group 3 refuses with 403. The failure of group 3 has
// to end the call while group 1 is still open, and the projects of group 2 are not returned as a
// partial result.
TEST(GitlabDiscovery, OneFailingGroupFailsTheWholeDiscoveryWithoutWaiting) {
  auto hanging = route("/api/v4/groups/1/projects", projects({{11, "a"}}));
  hanging.failure = fake_host::Failure::Hang;
  FakeHost host(
      scenario_of({hanging, route("/api/v4/groups/2/projects", projects({{21, "b"}})),
                   route("/api/v4/groups/3/projects", R"({"message":"403 Forbidden"})", 403)}));
  // The hanging answer never ends and the client's stall time-out is a minute away, so a
  // discovery that waited for it would miss the limit by far.
  net::HttpSettings patient;
  patient.stall_timeout = std::chrono::minutes(1);
  auto http = std::make_shared<const net::HttpClient>(patient);
  const DiscoveryService service(std::make_shared<const GitlabClient>("glpat-token", http),
                                 std::make_shared<const GithubClient>("ghp-token", http), nullptr);
  const auto started = std::chrono::steady_clock::now();
  const auto services =
      service.run_service_discovery(GitlabServiceDiscoveryParams{host.base_url(), {1, 2, 3}});
  // The limit of 20 seconds lies well below the one-minute stall time-out, so waiting for the
  // hanging group fails here, while a slow machine still has room.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  ASSERT_FALSE(services.has_value());
  // Compares only the kind of error; the reason, which carries the status, the URL and the host's
  // message, is checked separately below.
  EXPECT_EQ(services.error().value(), DiscoveryError::gitlab(GitlabClientError::Generic).value());
  ASSERT_TRUE(services.error().reason().has_value());
  EXPECT_EQ(services.error().reason()->detail,
            "HTTP 403 from " + host.base_url() + "/api/v4/groups/3/projects: 403 Forbidden");
  // Stops the host while the service and its HTTP client still exist. Being declared later, they
  // would otherwise be destroyed before the host is.
  host.stop();
}

// Empty repositories have no default branch; the wizard lists them all the same.
TEST(GitlabDiscovery, ProjectsOfEmptyRepositoriesAreListed) {
  FakeHost host(scenario_of({route(
      "/api/v4/groups/1/projects",
      R"([{"id":11,"name":"empty","default_branch":null},{"id":12,"name":"full","default_branch":"main"}])")}));
  const auto services = service_with_tokens().run_service_discovery(
      GitlabServiceDiscoveryParams{host.base_url(), {1}});
  ASSERT_TRUE(services.has_value()) << services.error();
  EXPECT_EQ(names(*services), (std::vector<std::string>{"empty", "full"}));
}

// An empty id list is a valid request with an empty answer. It succeeds even for the service
// without tokens, so the missing token only matters once there is a group to ask for.
TEST(GitlabDiscovery, NoGroupSelectedSucceedsEmptyWithoutAnyRequest) {
  FakeHost host(scenario_of({}));
  for (const auto& service : {service_with_tokens(), service_without_tokens()}) {
    const auto services =
        service.run_service_discovery(GitlabServiceDiscoveryParams{host.base_url(), {}});
    ASSERT_TRUE(services.has_value());
    EXPECT_TRUE(services->empty());
  }
  EXPECT_EQ(host.request_count(), 0U);
}

// Each host's discovery reports the error of its own client. With two group ids the result is
// still the one token error, and the count of zero shows that the token is checked before anything
// is sent.
TEST(Discovery, MissingTokensFailWithTheClientsOwnErrorAndNoRequest) {
  FakeHost host(scenario_of({}));
  const auto service = service_without_tokens();
  EXPECT_EQ(service.run_group_discovery(Repository::Gitlab, host.base_url()).error(),
            DiscoveryError::gitlab(GitlabClientError::AccessTokenNotPresent));
  EXPECT_EQ(service.run_group_discovery(Repository::Github, host.base_url()).error(),
            DiscoveryError::github(GithubClientError::AccessTokenNotPresent));
  EXPECT_EQ(
      service.run_service_discovery(GitlabServiceDiscoveryParams{host.base_url(), {4, 5}}).error(),
      DiscoveryError::gitlab(GitlabClientError::AccessTokenNotPresent));
  EXPECT_EQ(
      service.run_service_discovery(GithubServiceDiscoveryParams{host.base_url(), std::nullopt})
          .error(),
      DiscoveryError::github(GithubClientError::AccessTokenNotPresent));
  EXPECT_EQ(host.request_count(), 0U);
  // Pins the exact message texts, so rewording one in the code means changing it here too.
  EXPECT_EQ(to_string(DiscoveryError::gitlab(GitlabClientError::AccessTokenNotPresent)),
            "Gitlab access token is not present");
  EXPECT_EQ(to_string(DiscoveryError::github(GithubClientError::Generic)), "Generic error");
  EXPECT_EQ(to_string(DiscoveryError::sink()), "Could not persist discovered services");
}

TEST(GithubDiscovery, OrganizationsAreNamedByLogin) {
  FakeHost host(scenario_of({route("/user/orgs", read_fixture("github/user_orgs.json"))}));
  const auto groups =
      service_with_tokens().run_group_discovery(Repository::Github, host.base_url());
  ASSERT_TRUE(groups.has_value());
  EXPECT_EQ(*groups, (std::vector<Group>{{"acme-payments", 1234}, {"acme-ops", 98765}}));
}

// The two modes must not mix: nullopt asks for the user's own repositories, and a list of ids asks
// only for those organizations.
TEST(GithubDiscovery, PersonalReposOnlyWithoutAListAndOrganizationReposOnlyWithOne) {
  FakeHost host(scenario_of(
      {route("/user/repos", read_fixture("github/user_repos.json")),
       route("/organizations/1234/repos", read_fixture("github/org_repos.json")),
       route("/organizations/98765/repos",
             R"([{"name":"ops","owner":{"login":"acme-ops"},"default_branch":"main"}])")}));
  const auto service = service_with_tokens();

  const auto personal =
      service.run_service_discovery(GithubServiceDiscoveryParams{host.base_url(), std::nullopt});
  ASSERT_TRUE(personal.has_value());
  EXPECT_EQ(names(*personal), (std::vector<std::string>{"dotfiles", "billing-sandbox"}));
  // Has to stop the test on failure, since back() on an empty list of requests is undefined.
  ASSERT_EQ(host.request_count(), 1U);
  EXPECT_EQ(host.requests().back().path, "/user/repos");

  // The ids are given with 98765 first, so "ops" must lead the result although 1234 is the smaller
  // id.
  const auto organizations = service.run_service_discovery(
      GithubServiceDiscoveryParams{host.base_url(), std::vector<std::uint64_t>{98765, 1234}});
  ASSERT_TRUE(organizations.has_value());
  EXPECT_EQ(names(*organizations),
            (std::vector<std::string>{"ops", "billing", "invoice-renderer"}));
  // Index 1 is the first repository of organization 1234. Its owner is the login "acme-payments",
  // not the numeric id used to ask for it.
  const auto& repository = std::get<services::GithubRepository>((*organizations)[1].repository);
  EXPECT_EQ(repository.repository_url, host.base_url());
  EXPECT_EQ(repository.owner, "acme-payments");
  EXPECT_EQ(repository.project_name, "billing");
  const auto requests = host.requests();
  // One request came from the personal call and two from this one. The two are checked only for
  // not being /user/repos, which leaves their order open.
  ASSERT_EQ(requests.size(), 3U);
  EXPECT_NE(requests[1].path, "/user/repos");
  EXPECT_NE(requests[2].path, "/user/repos");
}

TEST(RunSink, BuildsTheServicesInOrderAndMapsAFailureToTheSinkError) {
  const std::vector<DiscoveredService> chosen = {
      {"billing", services::GitlabRepository{"https://gitlab.example.com", 7}},
      {"ledger", services::GitlabRepository{"https://gitlab.example.com", 8}},
  };
  const ServiceVersionParams params{"https://qa/{servicename}", "https://prod/{servicename}"};
  auto recording = std::make_shared<RecordingSink>(true);
  ASSERT_TRUE(service_with_tokens(recording).run_sink(chosen, params).has_value());
  const auto written = recording->written();
  ASSERT_EQ(written.size(), 2U);
  EXPECT_EQ(written[0].qa_url, "https://qa/billing");
  EXPECT_EQ(written[1].prod_url, "https://prod/ledger");

  // A sink that returns nullopt gives no reason, so run_sink has to supply the general sink error
  // itself.
  auto failing = std::make_shared<RecordingSink>(false);
  EXPECT_EQ(service_with_tokens(failing).run_sink(chosen, params).error(), DiscoveryError::sink());
}

// One service that cannot be built must not block the others: it is reported in unsavable, and the
// rest are written.
TEST(RunSink, SavesWhatFitsTheTemplatesAndNamesWhatDoesNot) {
  const std::vector<DiscoveredService> chosen = {
      {"Payments API", services::GitlabRepository{"https://gitlab.example.com", 7}},
      {"ledger", services::GitlabRepository{"https://gitlab.example.com", 8}},
  };
  // The QA template puts the name into the host, where the space in "Payments API" cannot stand.
  // The PROD template has it in the path, so the reason must name the QA URL.
  const ServiceVersionParams params{"https://{servicename}.qa.example/version",
                                    "https://prod.example/{servicename}/version"};
  auto recording = std::make_shared<RecordingSink>(true);
  const auto report = service_with_tokens(recording).run_sink(chosen, params);
  ASSERT_TRUE(report.has_value());
  ASSERT_EQ(report->unsavable.size(), 1U);
  EXPECT_EQ(report->unsavable[0].name, "Payments API");
  EXPECT_NE(report->unsavable[0].reason.find("QA URL"), std::string::npos);
  ASSERT_TRUE(report->receipt.previous_file.has_value()) << "the sink's receipt is passed on";
  const auto written = recording->written();
  // One entry and not two: the sink must never see the service that could not be built.
  ASSERT_EQ(written.size(), 1U);
  EXPECT_EQ(written[0].name, "ledger");

  // Nothing that fits: a save error that names the first service, and no write.
  auto untouched = std::make_shared<RecordingSink>(true);
  // With only the unfit service chosen, the result is an error and not a report with one unsavable
  // entry.
  const auto none = service_with_tokens(untouched).run_sink({chosen[0]}, params);
  ASSERT_FALSE(none.has_value());
  ASSERT_TRUE(none.error().reason().has_value());
  EXPECT_NE(none.error().reason()->line().find("Payments API"), std::string::npos);
  EXPECT_TRUE(untouched->written().empty());
}

}  // namespace
}  // namespace verdrift::services::discovery_service
