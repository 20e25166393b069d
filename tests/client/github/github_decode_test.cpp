/*
 * Checks how GitHub's JSON bodies become the client's contract types, without any HTTP. Realistic
 * fixtures must decode to exact values, and the same fixtures with one key damaged must fail as a
 * whole. The decoding of a single commit is more lenient: missing identities, dates and page are
 * accepted, but not a missing message. Several tests edit a parsed fixture and dump it again, so
 * their inputs differ from a good body only in the keys they touch.
 */
#include "client/github/github_decode.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "client/fixture_loader.hpp"

namespace verdrift::client::github {
namespace {

using nlohmann::json;
using testing::read_fixture;

TEST(GithubDecode, RealisticBodiesDecodeIgnoringExtraKeys) {
  const auto orgs = decode_organizations(read_fixture("github/user_orgs.json"));
  ASSERT_TRUE(orgs.has_value()) << orgs.error();
  const std::vector<OrganizationContract> expected_orgs = {{1234, "acme-payments"},
                                                           {98765, "acme-ops"}};
  EXPECT_EQ(*orgs, expected_orgs);

  const auto repos = decode_projects(read_fixture("github/org_repos.json"));
  ASSERT_TRUE(repos.has_value()) << repos.error();
  const std::vector<ProjectContract> expected_repos = {
      {"billing", {"acme-payments"}, "main"},
      {"invoice-renderer", {"acme-payments"}, "release/2026"}};
  EXPECT_EQ(*repos, expected_repos);

  const auto personal = decode_projects(read_fixture("github/user_repos.json"));
  ASSERT_TRUE(personal.has_value()) << personal.error();
  // Here the owner is a user and not an organization; both decode into the same owner field.
  EXPECT_EQ((*personal)[0], (ProjectContract{"dotfiles", {"dana-ruiz"}, "master"}));

  const auto repo = decode_project(read_fixture("github/repo.json"));
  ASSERT_TRUE(repo.has_value()) << repo.error();
  EXPECT_EQ(*repo, (ProjectContract{"billing", {"acme-payments"}, "main"}));

  const auto branch = decode_branch(read_fixture("github/branch.json"));
  ASSERT_TRUE(branch.has_value()) << branch.error();
  EXPECT_EQ(branch->commit.sha, "c3d4e5f60718293a4b5c6d7e8f90123456789012");
  // Two parents make this a merge commit, so the parent list must be read in full and not just its
  // first entry.
  ASSERT_EQ(branch->commit.parents.size(), 2U);

  const auto compare = decode_commits(read_fixture("github/compare.json"));
  ASSERT_TRUE(compare.has_value()) << compare.error();
  ASSERT_EQ(compare->commits.size(), 3U);
  // The first commit has no linked GitHub user: the git identity still gives the name.
  const CommitContract expected_first{
      "a1b2c3d4e5f60718293a4b5c6d7e8f9012345678",
      {{"Dana Ruiz"}, "Fix rounding of VAT\n\nUse banker's rounding for \"half\" cents."},
      {{"9f8e7d6c5b4a39281706f5e4d3c2b1a098765432"}}};
  EXPECT_EQ(compare->commits[0], expected_first);
  // Stops the test if a parent is missing, because the next line reads the second one.
  ASSERT_EQ(compare->commits[2].parents.size(), 2U);
  EXPECT_EQ(compare->commits[2].parents[1].sha, "0f1e2d3c4b5a69788796a5b4c3d2e1f001234567");
}

// One way to break a good body: `change` edits the parsed fixture in place, and `decodes` tells
// whether the matching decoder still accepts the text.
struct Mutation {
  const char* name;
  const char* fixture;
  std::function<bool(std::string_view)> decodes;
  std::function<void(json&)> change;
};

// The decoders return different result types; reducing each to a bool lets one table hold them
// all.
bool orgs_ok(std::string_view b) { return decode_organizations(b).has_value(); }
bool projects_ok(std::string_view b) { return decode_projects(b).has_value(); }
bool project_ok(std::string_view b) { return decode_project(b).has_value(); }
bool branch_ok(std::string_view b) { return decode_branch(b).has_value(); }
bool commits_ok(std::string_view b) { return decode_commits(b).has_value(); }

// A single bad entry must fail the whole body and not be skipped, even when it sits deep in a
// list, such as the second parent of the third commit. For ids, 1e20 lies above the unsigned
// 64-bit limit of about 1.8e19 and -3 lies below zero, so both must be rejected and not wrapped or
// clamped.
TEST(GithubDecode, AnyBrokenRequiredKeyFailsTheWholeBody) {
  const std::vector<Mutation> cases = {
      {"org id overflow", "github/user_orgs.json", orgs_ok, [](json& j) { j[0]["id"] = 1e20; }},
      {"org id negative", "github/user_orgs.json", orgs_ok, [](json& j) { j[1]["id"] = -3; }},
      {"org login null", "github/user_orgs.json", orgs_ok,
       [](json& j) { j[0]["login"] = nullptr; }},
      {"repo default_branch missing", "github/org_repos.json", projects_ok,
       [](json& j) { j[1].erase("default_branch"); }},
      {"repo owner null", "github/org_repos.json", projects_ok,
       [](json& j) { j[0]["owner"] = nullptr; }},
      {"repo owner login missing", "github/user_repos.json", projects_ok,
       [](json& j) { j[0]["owner"].erase("login"); }},
      {"repo name number", "github/repo.json", project_ok, [](json& j) { j["name"] = 5; }},
      {"branch commit sha missing", "github/branch.json", branch_ok,
       [](json& j) { j["commit"].erase("sha"); }},
      {"branch parents null", "github/branch.json", branch_ok,
       [](json& j) { j["commit"]["parents"] = nullptr; }},
      {"compare message null", "github/compare.json", commits_ok,
       [](json& j) { j["commits"][1]["commit"]["message"] = nullptr; }},
      {"compare git author null", "github/compare.json", commits_ok,
       [](json& j) { j["commits"][1]["commit"]["author"] = nullptr; }},
      {"compare author name missing", "github/compare.json", commits_ok,
       [](json& j) { j["commits"][0]["commit"]["author"].erase("name"); }},
      {"compare parent sha missing", "github/compare.json", commits_ok,
       [](json& j) { j["commits"][2]["parents"][1].erase("sha"); }},
      {"compare parent is a string", "github/compare.json", commits_ok,
       [](json& j) { j["commits"][2]["parents"][0] = "b2c3"; }},
      {"compare commits object", "github/compare.json", commits_ok,
       [](json& j) { j["commits"] = json::object(); }},
  };
  for (const auto& c : cases) {
    json body = json::parse(read_fixture(c.fixture));
    // Decoding the untouched body first proves that the later failure comes from the change and
    // not from the fixture or from dumping it again.
    ASSERT_TRUE(c.decodes(body.dump())) << c.name << ": fixture itself must decode";
    c.change(body);
    EXPECT_FALSE(c.decodes(body.dump())) << c.name;
  }
}

// GitHub's error bodies are valid JSON objects without the keys a decoder needs, so they must fail
// instead of reading as an empty result. The empty body is not JSON at all and must fail as well,
// without an exception escaping.
TEST(GithubDecode, ErrorBodiesAreDecodingFailures) {
  const std::vector<std::string> bodies = {
      R"({"message":"Bad credentials","documentation_url":"https://docs.github.com/rest","status":"401"})",
      R"({"message":"API rate limit exceeded for user ID 1.","documentation_url":"https://docs.github.com/rest/overview/resources-in-the-rest-api#rate-limiting"})",
      R"({"message":"Not Found","documentation_url":"https://docs.github.com/rest/repos/repos#get-a-repository","status":"404"})",
      "",
  };
  for (const auto& body : bodies) {
    EXPECT_FALSE(decode_commits(body).has_value()) << body;
    EXPECT_FALSE(decode_organizations(body).has_value()) << body;
    EXPECT_FALSE(decode_project(body).has_value()) << body;
  }
}

// One commit asked by its id: the git author and date, the whole message and the page; the
// file list with its patches is skipped.
TEST(GithubDecode, CommitDetailsReadTheGitAuthorMessageAndPage) {
  const auto commit = decode_commit_details(read_fixture("github/commit.json"));
  ASSERT_TRUE(commit.has_value()) << commit.error();
  EXPECT_EQ(commit->sha, "a1b2c3d4e5f60718293a4b5c6d7e8f9012345678");
  EXPECT_EQ(commit->message, "Fix rounding of VAT\n\nUse banker's rounding for \"half\" cents.");
  EXPECT_EQ(commit->author_name, "Dana Ruiz");
  // The date stays the text GitHub sent, with its trailing Z; it is not converted.
  EXPECT_EQ(commit->authored_date, "2026-12-10T07:31:02Z");
  EXPECT_EQ(commit->html_url,
            "https://github.acme.test/acme-payments/billing/commit/"
            "a1b2c3d4e5f60718293a4b5c6d7e8f9012345678");
}

// A commit whose git identity is null (an unlinked or removed author), whose top-level user
// objects are null, or that comes from an older host without its page still reads.
TEST(GithubDecode, CommitDetailsToleratesNullIdentitiesAndAMissingPage) {
  json body = json::parse(read_fixture("github/commit.json"));
  // These two are the linked GitHub accounts; the git identities that supply the name and date sit
  // one level down, under "commit".
  body["author"] = nullptr;
  body["committer"] = nullptr;
  body["commit"]["author"] = nullptr;
  body.erase("html_url");
  const auto commit = decode_commit_details(body.dump());
  ASSERT_TRUE(commit.has_value()) << commit.error();
  // Name and date fall back differently: without a git author the name is empty and not the
  // committer's, while the date is taken from the committer.
  EXPECT_EQ(commit->author_name, "");
  EXPECT_EQ(commit->authored_date, "2026-12-10T07:31:02Z") << "the committer's date";
  EXPECT_EQ(commit->html_url, std::nullopt);

  // Builds on the changes above: with both git identities null, no date is left to fall back on.
  // The page is now null where it was absent before, and both must read as no page.
  body["commit"]["committer"] = nullptr;
  body["html_url"] = nullptr;
  const auto bare = decode_commit_details(body.dump());
  ASSERT_TRUE(bare.has_value()) << bare.error();
  EXPECT_EQ(bare->authored_date, std::nullopt);
  EXPECT_EQ(bare->html_url, std::nullopt);

  // The body decoded just before this edit, so removing the message is the only cause of the
  // failure.
  body["commit"].erase("message");
  EXPECT_FALSE(decode_commit_details(body.dump()).has_value()) << "the message is required";
}

}  // namespace
}  // namespace verdrift::client::github
