/*
 * Checks how the details of one commit are fetched from GitLab or GitHub and brought into one
 * common form. Most cases run the whole way: a Service pointing at a fake host goes into
 * commit_details(), which sends the request, decodes the JSON and adapts it, or returns the host's
 * error with a reason. Some call the decoder and adapter directly, where the outcome depends on
 * the body or the API address and not on a request.
 */
#include "services/commit_diff/commit_details.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "client/client_test_support.hpp"
#include "client/fixture_loader.hpp"
#include "client/github/github_decode.hpp"
#include "client/gitlab/gitlab_decode.hpp"
#include "services/commit_diff/commit_diff_service.hpp"
#include "services/commit_diff/commit_diff_service_fixture.hpp"
#include "services/commit_diff/timestamp.hpp"

namespace verdrift::services::commit_diff {
namespace {

using client::github::GithubClientError;
using client::gitlab::GitlabClientError;
using fake_host::FakeHost;
using nlohmann::json;
using testing::make_commit_diff_service;
using testing::read_fixture;
using testing::route;
using testing::scenario_of;

// Both ids appear in the route paths and in the expected page addresses, and must match the ids
// inside the fixture files.
const std::string kGitlabId = "c3d4e5f60718293a4b5c6d7e8f90123456789012";
const std::string kGithubId = "a1b2c3d4e5f60718293a4b5c6d7e8f9012345678";

// Project 7 is the number in the "/projects/7/" part of the GitLab routes below.
Service gitlab_service(const FakeHost& host) {
  return Service{"billing", "", "", GitlabRepository{host.base_url(), 7}};
}

// GitHub names a repository by owner and name instead of a number; both are part of the route
// path.
Service github_service(const FakeHost& host) {
  return Service{"billing", "", "", GithubRepository{host.base_url(), "acme-payments", "billing"}};
}

TEST(CommitDetails, GitlabAnswersOneRequestWithTheWholeCommit) {
  FakeHost host(scenario_of({route("/api/v4/projects/7/repository/commits/" + kGitlabId,
                                   read_fixture("gitlab/commit.json"))}));
  const auto details = make_commit_diff_service().commit_details(gitlab_service(host), kGitlabId);
  ASSERT_TRUE(details.has_value()) << details.error();
  EXPECT_EQ(details->id, kGitlabId);
  EXPECT_EQ(details->author_name, "Dana Ruiz");
  // The first 40 characters are the whole subject line with its line end, so this also shows that
  // the message is not cut down to the subject.
  EXPECT_EQ(details->message.substr(0, 40), "Merge branch 'fix-rounding' into 'main'\n");
  // The date keeps the host's text with its offset, while authored_at is the moment itself:
  // 08:31:02 at +01:00 is 07:31:02 UTC.
  EXPECT_EQ(details->date, "2026-12-10T08:31:02.000+01:00");
  EXPECT_EQ(details->authored_at, parse_timestamp("2026-12-10T07:31:02Z"));
  EXPECT_EQ(details->web_url, "https://gitlab.acme.test/payments/billing/-/commit/" + kGitlabId);
  ASSERT_EQ(host.request_count(), 1U);
  EXPECT_EQ(host.requests()[0].header("PRIVATE-TOKEN"), "glpat-secret");
}

// The file list is paged down to one entry; a page the host leaves out is built from the
// API address only where that address says which site it is.
TEST(CommitDetails, GithubAsksForOneFileAndTakesOrBuildsThePage) {
  json body = json::parse(read_fixture("github/commit.json"));
  auto commit = route("/repos/acme-payments/billing/commits/" + kGithubId, body.dump());
  // The details do not use the list of changed files, so a page size of one keeps the answer small
  // for large commits.
  commit.query = fake_host::Pairs{{"per_page", "1"}};
  FakeHost host(scenario_of({commit}));
  const auto details = make_commit_diff_service().commit_details(github_service(host), kGithubId);
  ASSERT_TRUE(details.has_value()) << details.error();
  EXPECT_EQ(details->message, "Fix rounding of VAT\n\nUse banker's rounding for \"half\" cents.");
  EXPECT_EQ(details->authored_at, parse_timestamp("2026-12-10T07:31:02Z"));
  EXPECT_EQ(details->web_url, "https://github.acme.test/acme-payments/billing/commit/" + kGithubId);
  EXPECT_EQ(host.requests()[0].header("Authorization"), "Bearer ghp_secret");

  // From here on the body has no page address. First the adapter is tried with an enterprise
  // address, then the whole service with the loopback address of a fake host.
  body.erase("html_url");
  // The site is found by taking "/api/v3" off the address; owner, repository, "commit" and the id
  // are then appended.
  const GithubRepository enterprise{"https://github.acme.test/api/v3", "acme-payments", "billing"};
  EXPECT_EQ(adapt_from_github_commit_details(
                client::github::decode_commit_details(body.dump()).value(), enterprise)
                .web_url,
            "https://github.acme.test/acme-payments/billing/commit/" + kGithubId);
  // The route keeps its path and query and gets the new body. A second host is needed because the
  // first one was started with the old route.
  commit.body = body.dump();
  FakeHost bare(scenario_of({commit}));
  const auto without = make_commit_diff_service().commit_details(github_service(bare), kGithubId);
  ASSERT_TRUE(without.has_value()) << without.error();
  EXPECT_EQ(without->web_url, "") << "a loopback API names no site: o has nothing to open";
}

// A page a browser must not be handed is dropped; a date that cannot be read keeps its text.
TEST(CommitDetails, UnsafePagesAreDroppedAndUnreadableDatesKeepTheirText) {
  json body = json::parse(read_fixture("gitlab/commit.json"));
  // Only web addresses may reach a browser, so this one becomes an empty string, the same value as
  // for a page that is not known.
  body["web_url"] = "javascript:alert(1)";
  body["authored_date"] = "yesterday";
  const auto details =
      adapt_from_gitlab_commit_details(client::gitlab::decode_commit_details(body.dump()).value());
  EXPECT_EQ(details.web_url, "");
  EXPECT_EQ(details.date, "yesterday");
  // No moment can be derived from "yesterday". The field is empty instead of holding a made-up
  // time, and the rest of the commit is still delivered.
  EXPECT_EQ(details.authored_at, std::nullopt);
}

// Every failure is the host's error with its reason; without a token nothing is sent.
TEST(CommitDetails, FailuresNameTheHostAndTheReason) {
  // One host can play both services, as their paths differ: the GitLab commit answers 404, the
  // GitHub commit 401.
  FakeHost host(scenario_of({route("/api/v4/projects/7/repository/commits/" + kGitlabId,
                                   R"({"message":"404 Commit Not Found"})", 404),
                             route("/repos/acme-payments/billing/commits/" + kGithubId,
                                   R"({"message":"Bad credentials"})", 401)}));
  const auto gitlab = make_commit_diff_service().commit_details(gitlab_service(host), kGitlabId);
  ASSERT_FALSE(gitlab.has_value());
  // The kind of error is the same generic one for both hosts; what went wrong is told by the
  // reason, which is therefore checked as well.
  EXPECT_EQ(gitlab.error().detail, CommitDiffError::Detail(GitlabClientError::Generic));
  ASSERT_TRUE(gitlab.error().reason.has_value());
  EXPECT_NE(gitlab.error().reason->line().find("HTTP 404"), std::string::npos)
      << gitlab.error().reason->line();

  const auto github = make_commit_diff_service().commit_details(github_service(host), kGithubId);
  ASSERT_FALSE(github.has_value());
  EXPECT_EQ(github.error().detail, CommitDiffError::Detail(GithubClientError::Generic));
  ASSERT_TRUE(github.error().reason.has_value());
  EXPECT_NE(github.error().reason->line().find("the token was rejected"), std::string::npos);
  // The reason is text for the user, so the token that was sent must not appear in it.
  EXPECT_EQ(github.error().reason->line().find("ghp_secret"), std::string::npos);

  // Taken before the call without a token; an unchanged count afterwards proves that the refusal
  // came before a request was sent.
  const std::size_t sent = host.request_count();
  const auto no_token =
      make_commit_diff_service(std::nullopt).commit_details(gitlab_service(host), kGitlabId);
  ASSERT_FALSE(no_token.has_value());
  EXPECT_EQ(no_token.error().detail,
            CommitDiffError::Detail(GitlabClientError::AccessTokenNotPresent));
  EXPECT_EQ(host.request_count(), sent);

  // Nothing listens on port 9: a network error, not a crash.
  const Service unreachable{"billing", "", "", GitlabRepository{"http://127.0.0.1:9", 7}};
  const auto refused = make_commit_diff_service().commit_details(unreachable, kGitlabId);
  ASSERT_FALSE(refused.has_value());
  EXPECT_TRUE(refused.error().reason.has_value());
}

}  // namespace
}  // namespace verdrift::services::commit_diff
