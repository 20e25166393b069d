/*
 * Feeds response bodies to the GitLab decoders and checks which are accepted and what they become.
 * Most tests start from a recorded fixture, parse it as JSON, change one key and pass the dumped
 * text back to the decoder, so the outcome hangs on that key alone. Together they fix the contract
 * for each field: required, allowed to be null, allowed to be absent, or replaced by another
 * field. One broken required value rejects the whole body, so callers never get a partly filled
 * list.
 */
#include "client/gitlab/gitlab_decode.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "client/fixture_loader.hpp"

namespace verdrift::client::gitlab {
namespace {

using nlohmann::json;
using testing::read_fixture;

// Compares whole values where the contract is small, so a field that was decoded wrongly or left
// out shows up without an expectation of its own.
TEST(GitlabDecode, RealisticBodiesDecodeIgnoringExtraKeys) {
  const auto groups = decode_groups(read_fixture("gitlab/groups.json"));
  ASSERT_TRUE(groups.has_value()) << groups.error();
  // Only the first group has a `full_path`. The other two still decode, with no value rather than
  // an empty string.
  const std::vector<GroupContract> expected_groups = {
      {12, "Payments", "payments"}, {57, "Ledger Team", std::nullopt}, {90, "Ops", std::nullopt}};
  EXPECT_EQ(*groups, expected_groups);

  const auto projects = decode_projects(read_fixture("gitlab/group_projects.json"));
  ASSERT_TRUE(projects.has_value()) << projects.error();
  const std::vector<ProjectContract> expected_projects = {
      {7, "Billing", "main", "https://gitlab.acme.test/payments/billing"},
      {8, "Invoice Renderer", "release/2026",
       "https://gitlab.acme.test/payments/invoice-renderer"}};
  EXPECT_EQ(*projects, expected_projects);

  const auto project = decode_project(read_fixture("gitlab/project.json"));
  ASSERT_TRUE(project.has_value()) << project.error();
  // The same project as the first entry of the list above, so the single and the list decoder must
  // agree on every field.
  EXPECT_EQ(*project,
            (ProjectContract{7, "Billing", "main", "https://gitlab.acme.test/payments/billing"}));

  const auto branch = decode_branch(read_fixture("gitlab/branch.json"));
  ASSERT_TRUE(branch.has_value()) << branch.error();
  EXPECT_EQ(branch->commit.short_id, "c3d4e5f6");
  // Two parents mean a merge commit: the list has to be kept whole and not cut down to the first
  // parent.
  EXPECT_EQ(branch->commit.parent_ids.size(), 2U);

  const auto compare = decode_commits(read_fixture("gitlab/compare.json"));
  ASSERT_TRUE(compare.has_value()) << compare.error();
  // Has to stop the test on a shorter list, as the indexes below go up to 2.
  ASSERT_EQ(compare->commits.size(), 3U);
  // Filled by position: id, title, author, short id, parents. The first four are all text, so
  // reordering the members of CommitContract would still compile and only show as a failed
  // comparison here.
  EXPECT_EQ(compare->commits[1], (CommitContract{"b2c3d4e5f60718293a4b5c6d7e8f901234567890",
                                                 "Add refunds endpoint",
                                                 "Lee Chan",
                                                 "b2c3d4e5",
                                                 {"a1b2c3d4e5f60718293a4b5c6d7e8f9012345678"}}));
  // Parents keep the order of the answer. In a merge the first one is the commit that was merged
  // into, here the id of `commits[1]`, so sorting them would lose meaning.
  EXPECT_EQ(compare->commits[2].parent_ids,
            (std::vector<std::string>{"b2c3d4e5f60718293a4b5c6d7e8f901234567890",
                                      "0f1e2d3c4b5a69788796a5b4c3d2e1f001234567"}));
}

// One way to spoil a good body: the fixture to load, the edit to make and the decoder that must
// then refuse it.
struct Mutation {
  const char* name;
  const char* fixture;
  std::function<bool(std::string_view)> decodes;
  // Edits the parsed body in place. Each case parses its fixture anew, so edits do not add up from
  // one case to the next.
  std::function<void(json&)> change;
};

// The decoders return different result types. These wrappers reduce them to success or failure, so
// that one table can hold them all under a single function type.
bool groups_ok(std::string_view b) { return decode_groups(b).has_value(); }
bool projects_ok(std::string_view b) { return decode_projects(b).has_value(); }
bool project_ok(std::string_view b) { return decode_project(b).has_value(); }
bool branch_ok(std::string_view b) { return decode_branch(b).has_value(); }
bool commits_ok(std::string_view b) { return decode_commits(b).has_value(); }

TEST(GitlabDecode, AnyBrokenRequiredKeyFailsTheWholeBody) {
  // Numbers are not converted to fit: the text "12" is refused, 12.5 is not cut to 12, and -12
  // does not wrap round to a huge unsigned id. Being optional does not excuse a wrong type either,
  // as the number in `full_path` shows. `default_branch` must be present although null is accepted
  // for it. In `j = j[0]` the element is copied before the array is replaced, so the assignment
  // from its own child is well defined.
  const std::vector<Mutation> cases = {
      {"group id missing", "gitlab/groups.json", groups_ok, [](json& j) { j[1].erase("id"); }},
      {"group id string", "gitlab/groups.json", groups_ok, [](json& j) { j[0]["id"] = "12"; }},
      {"group id negative", "gitlab/groups.json", groups_ok, [](json& j) { j[0]["id"] = -12; }},
      {"group id float", "gitlab/groups.json", groups_ok, [](json& j) { j[0]["id"] = 12.5; }},
      {"group name null", "gitlab/groups.json", groups_ok, [](json& j) { j[2]["name"] = nullptr; }},
      {"group full_path number", "gitlab/groups.json", groups_ok,
       [](json& j) { j[0]["full_path"] = 3; }},
      {"groups not an array", "gitlab/groups.json", groups_ok, [](json& j) { j = j[0]; }},
      {"project default_branch number", "gitlab/group_projects.json", projects_ok,
       [](json& j) { j[1]["default_branch"] = 1; }},
      {"project default_branch missing", "gitlab/group_projects.json", projects_ok,
       [](json& j) { j[0].erase("default_branch"); }},
      {"project name array", "gitlab/project.json", project_ok,
       [](json& j) { j["name"] = json::array({"Billing"}); }},
      {"project id missing", "gitlab/project.json", project_ok, [](json& j) { j.erase("id"); }},
      {"branch commit null", "gitlab/branch.json", branch_ok,
       [](json& j) { j["commit"] = nullptr; }},
      {"branch short_id missing", "gitlab/branch.json", branch_ok,
       [](json& j) { j["commit"].erase("short_id"); }},
      {"compare commits missing", "gitlab/compare.json", commits_ok,
       [](json& j) { j.erase("commits"); }},
      {"compare parent_ids object", "gitlab/compare.json", commits_ok,
       [](json& j) { j["commits"][2]["parent_ids"] = json::object(); }},
      {"compare parent id number", "gitlab/compare.json", commits_ok,
       [](json& j) { j["commits"][0]["parent_ids"][0] = 1; }},
      {"compare author_name null", "gitlab/compare.json", commits_ok,
       [](json& j) { j["commits"][1]["author_name"] = nullptr; }},
      {"compare title object", "gitlab/compare.json", commits_ok,
       [](json& j) { j["commits"][0]["title"] = json::object(); }},
  };
  for (const auto& c : cases) {
    json body = json::parse(read_fixture(c.fixture));
    // The control run: the untouched body goes through the same parse and dump and must decode.
    // Without it, a broken fixture or a wrong decoder in the table would make the expectation
    // below pass for no good reason.
    ASSERT_TRUE(c.decodes(body.dump())) << c.name << ": fixture itself must decode";
    c.change(body);
    EXPECT_FALSE(c.decodes(body.dump())) << c.name;
  }
}

TEST(GitlabDecode, ErrorBodiesAndBrokenTextAreDecodingFailures) {
  const std::string compare = read_fixture("gitlab/compare.json");
  // Covers valid JSON of the wrong shape, text that is not JSON, and a comparison cut in half,
  // which leaves its outer object unclosed.
  const std::vector<std::string> bodies = {
      R"({"message":"401 Unauthorized"})",
      R"({"message":"404 Project Not Found"})",
      R"({"error":"insufficient_scope","error_description":"The request requires higher privileges."})",
      "",
      "<!DOCTYPE html><html><body>502</body></html>",
      compare.substr(0, compare.size() / 2),
  };
  for (const auto& body : bodies) {
    const auto result = decode_commits(body);
    ASSERT_FALSE(result.has_value()) << body;
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix: the result is 0 if the message begins with the text and `npos` otherwise.
    EXPECT_EQ(result.error().rfind("error decoding response body: ", 0), 0U) << result.error();
  }
  // The list decoder expects an array at the top, so an error object must not pass as a list
  // without groups.
  EXPECT_FALSE(decode_groups(R"({"message":"401 Unauthorized"})").has_value());
}

TEST(GitlabDecode, FullPathMayBeAbsentOrNullAndEmptyListsAreFine) {
  // Three spellings in one body: absent, null and present. The first two must give the same
  // result, so callers need not tell them apart.
  const auto groups = decode_groups(R"([{"id":1,"name":"a"},{"id":2,"name":"b","full_path":null},
                                         {"id":3,"name":"c","full_path":"x/c"}])");
  ASSERT_TRUE(groups.has_value()) << groups.error();
  EXPECT_EQ((*groups)[0].full_path, std::nullopt);
  EXPECT_EQ((*groups)[1].full_path, std::nullopt);
  EXPECT_EQ((*groups)[2].full_path, "x/c");
  EXPECT_TRUE(decode_projects("[]").has_value());
  // An empty list is a valid answer, for instance when both refs are the same. It differs from a
  // missing `commits` key, which fails the body.
  const auto empty =
      decode_commits(R"({"commit":null,"commits":[],"diffs":[],"compare_same_ref":true})");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->commits.empty());
}

// Empty repositories have no default branch; recorded branch answers carry null parents, and
// older compare examples none at all.
TEST(GitlabDecode, NullDefaultBranchAndNullOrAbsentParentsAreReadAsNone) {
  json projects = json::parse(read_fixture("gitlab/group_projects.json"));
  projects[1]["default_branch"] = nullptr;
  const auto listed = decode_projects(projects.dump());
  ASSERT_TRUE(listed.has_value()) << listed.error();
  // The neighbour is checked as well, to show that a null in one project does not disturb the
  // values of another.
  EXPECT_EQ((*listed)[0].default_branch, "main");
  EXPECT_EQ((*listed)[1].default_branch, std::nullopt);

  json branch = json::parse(read_fixture("gitlab/branch.json"));
  branch["commit"]["parent_ids"] = nullptr;
  const auto with_null = decode_branch(branch.dump());
  ASSERT_TRUE(with_null.has_value()) << with_null.error();
  EXPECT_TRUE(with_null->commit.parent_ids.empty());

  json compare = json::parse(read_fixture("gitlab/compare.json"));
  // The key is removed here, whereas the branch above sets it to null; both must end as an empty
  // list. Only the last commit is edited, so the one parent of `commits[1]` has to survive.
  compare["commits"][2].erase("parent_ids");
  const auto without = decode_commits(compare.dump());
  ASSERT_TRUE(without.has_value()) << without.error();
  EXPECT_TRUE(without->commits[2].parent_ids.empty());
  EXPECT_EQ(without->commits[1].parent_ids.size(), 1U);
}

// One commit asked by its id: its whole message, the author's date and its page, around the
// pipeline and statistics the host adds.
TEST(GitlabDecode, CommitDetailsReadTheMessageDateAndPage) {
  const auto commit = decode_commit_details(read_fixture("gitlab/commit.json"));
  ASSERT_TRUE(commit.has_value()) << commit.error();
  EXPECT_EQ(commit->id, "c3d4e5f60718293a4b5c6d7e8f90123456789012");
  // The message has to keep its line breaks and all the text after the title; a decoder that read
  // the title instead would return only the first line.
  EXPECT_EQ(commit->message,
            "Merge branch 'fix-rounding' into 'main'\n\nRound VAT half cents to even.\n"
            "See merge request payments/billing!42");
  EXPECT_EQ(commit->author_name, "Dana Ruiz");
  // The date stays the text the host sent, with its +01:00 offset. It is not converted to UTC,
  // which would read 07:31:02 and lose the author's local time.
  EXPECT_EQ(commit->authored_date, "2026-12-10T08:31:02.000+01:00");
  EXPECT_EQ(commit->web_url,
            "https://gitlab.acme.test/payments/billing/-/commit/"
            "c3d4e5f60718293a4b5c6d7e8f90123456789012");
}

// What a host may leave out or send as null falls back; only the id is required.
TEST(GitlabDecode, CommitDetailsToleratesNullAndMissingFields) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
    // Receives the decoded commit and looks only at the field its case is about.
    std::function<void(const CommitDetailsContract&)> check;
  };
  // The fallbacks form chains. A message gives way to the title and then to empty text, and an
  // authored date to the committed date and then to no value. A missing author becomes empty text,
  // while a missing page has no value at all.
  const std::vector<Case> cases = {
      {"null message: the title", [](json& c) { c["message"] = nullptr; },
       [](const CommitDetailsContract& c) {
         EXPECT_EQ(c.message, "Merge branch 'fix-rounding' into 'main'");
       }},
      {"no message nor title",
       [](json& c) {
         c.erase("message");
         c.erase("title");
       },
       [](const CommitDetailsContract& c) { EXPECT_EQ(c.message, ""); }},
      {"null author", [](json& c) { c["author_name"] = nullptr; },
       [](const CommitDetailsContract& c) { EXPECT_EQ(c.author_name, ""); }},
      {"null authored date: the committed one",
       [](json& c) {
         c["authored_date"] = nullptr;
         // Set to a date unlike the authored one in the fixture, so the expected value can only
         // have come from this key.
         c["committed_date"] = "2026-12-11T10:00:00Z";
       },
       [](const CommitDetailsContract& c) { EXPECT_EQ(c.authored_date, "2026-12-11T10:00:00Z"); }},
      {"no dates",
       [](json& c) {
         c.erase("authored_date");
         c.erase("committed_date");
       },
       [](const CommitDetailsContract& c) { EXPECT_EQ(c.authored_date, std::nullopt); }},
      {"no web_url", [](json& c) { c.erase("web_url"); },
       [](const CommitDetailsContract& c) { EXPECT_EQ(c.web_url, std::nullopt); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json body = json::parse(read_fixture("gitlab/commit.json"));
    c.edit(body);
    const auto decoded = decode_commit_details(body.dump());
    // Each edit must still decode; an unusable optional field may cost its own value but not the
    // whole commit.
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    c.check(*decoded);
  }
  json without_id = json::parse(read_fixture("gitlab/commit.json"));
  without_id.erase("id");
  EXPECT_FALSE(decode_commit_details(without_id.dump()).has_value());
  // An error body has a `message` key, just as a commit does. As the other fields tolerate being
  // absent, the required id is what keeps this answer from being read as a commit with that
  // message.
  EXPECT_FALSE(decode_commit_details(R"({"message":"404 Commit Not Found"})").has_value());
}

}  // namespace
}  // namespace verdrift::client::gitlab
