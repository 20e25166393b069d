/*
 * Checks format_json_report, which turns report entries into a JSON array with one object per
 * service, in the order given. One test pins the complete text, and the others parse the output
 * again and look at chosen keys. A service with a diff gets its main commit, environments and
 * steps. A failed one gets an error and four keys of detail instead. The last tests feed in
 * control characters, invisible characters and broken UTF-8 to show what survives a round trip.
 */
#include "cli/json_report.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "cli/report_fixture.hpp"
#include "support/pipeline_diff.hpp"

namespace verdrift::cli {
namespace {

using namespace testing;  // the report fixture
using Json = nlohmann::json;

TEST(JsonReport, OneObjectPerServiceInOrder) {
  const auto entries = sample_entries();
  // Leaves out billing, the first sample, so the exact text covers ledger, which has no pending
  // commits, and Orders, which failed.
  const std::vector<ReportEntry> tail(entries.begin() + 1, entries.end());
  // Compared as text because indentation, key order and the final newline are part of the format.
  // A comparison of parsed objects would miss all three.
  EXPECT_EQ(format_json_report(tail),
            "[\n"
            "  {\n"
            "    \"name\": \"ledger\",\n"
            "    \"qa\": \"abc\",\n"
            "    \"production\": \"abc\",\n"
            "    \"main\": \"abc\",\n"
            "    \"behind_main\": false,\n"
            "    \"production_ahead_by\": 0,\n"
            "    \"complete\": true,\n"
            "    \"commits\": [],\n"
            "    \"environments\": [\n"
            "      {\n"
            "        \"name\": \"QA\",\n"
            "        \"commit\": \"abc\"\n"
            "      },\n"
            "      {\n"
            "        \"name\": \"Production\",\n"
            "        \"commit\": \"abc\"\n"
            "      }\n"
            "    ],\n"
            "    \"steps\": [\n"
            "      {\n"
            "        \"from\": \"QA\",\n"
            "        \"to\": \"Production\",\n"
            "        \"commits\": [],\n"
            "        \"complete\": true,\n"
            "        \"to_ahead_by\": 0\n"
            "      }\n"
            "    ]\n"
            "  },\n"
            "  {\n"
            "    \"name\": \"Orders\",\n"
            "    \"error\": \"Error when calling Github!\",\n"
            "    \"error_environment\": null,\n"
            "    \"error_status\": null,\n"
            "    \"error_url\": null,\n"
            "    \"error_reason\": null\n"
            "  }\n"
            "]\n");
  // No entries still give a complete JSON document, so a reader can parse the output without a
  // special case.
  EXPECT_EQ(format_json_report({}), "[]\n");

  const Json billing = Json::parse(format_json_report(entries)).at(0);
  EXPECT_EQ(billing.at("behind_main"), true);
  ASSERT_EQ(billing.at("commits").size(), 3U);
  // Commits form one flat list here, merge commits included, without the grouping by type that the
  // Markdown report has.
  EXPECT_EQ(billing.at("commits").at(1), (Json{{"id", "aa5529560000"},
                                               {"short_id", "aa552956"},
                                               {"title", "Merge branch 'topic'"},
                                               {"author", "Merge Bot"}}));
}

TEST(JsonReport, IncompleteRangesGiveTheHostsTotalOrNullAndRollbacksTheirCount) {
  struct Case {
    std::optional<services::commit_diff::IncompleteRange> range;
    std::uint64_t production_ahead_by;
    Json expected;  // the keys between behind_main and commits
  };
  // A range of 250 out of 600 gives total_commits 600. A range whose total is unknown gives null,
  // and no range at all leaves the key out and sets complete to true. Null and a missing key
  // therefore mean different things.
  const std::vector<Case> cases = {
      {services::commit_diff::IncompleteRange{250, 600}, 0,
       Json{{"production_ahead_by", 0}, {"complete", false}, {"total_commits", 600}}},
      {services::commit_diff::IncompleteRange{100, std::nullopt}, 4,
       Json{{"production_ahead_by", 4}, {"complete", false}, {"total_commits", nullptr}}},
      {std::nullopt, 4, Json{{"production_ahead_by", 4}, {"complete", true}}},
  };
  for (const auto& c : cases) {
    CommitDiff diff{"x", "q", "p", "m", "", {}};
    diff.incomplete_range = c.range;
    diff.production_ahead_by = c.production_ahead_by;
    const std::vector<ReportEntry> entries = {{"x", diff}};
    const Json object = Json::parse(format_json_report(entries)).at(0);
    Json between = Json::object();
    for (const auto* key : {"production_ahead_by", "complete", "total_commits"}) {
      // Copies only the keys that are present, because at() throws on a missing one. The
      // comparison below then fails both when total_commits is absent and when it appears in a
      // complete report.
      if (object.contains(key)) between[key] = object.at(key);
    }
    EXPECT_EQ(between, c.expected) << object;
  }
}

// Every service lists its environments and steps; only one of QA and Production alone keeps
// the top-level fields of its one step, ahead of them and in their old order.
TEST(JsonReport, EveryServiceHasEnvironmentsAndStepsAndOnlyTwoEnvironmentsKeepTheOldFields) {
  const std::vector<ReportEntry> entries = {
      {"payments", verdrift::testing::four_environment_diff()},
      {"ledger", verdrift::testing::three_environment_diff()},
      sample_entries()[0],
  };
  const Json report = Json::parse(format_json_report(entries));
  // The same text is parsed twice: nlohmann::json sorts its keys and serves for the values, while
  // ordered_json keeps the order of the document, which is what the key lists below compare.
  const auto ordered = nlohmann::ordered_json::parse(format_json_report(entries));
  std::vector<std::vector<std::string>> key_orders;
  for (const auto& object : ordered) {
    std::vector<std::string> names;
    for (const auto& [key, value] : object.items()) names.push_back(key);
    key_orders.push_back(names);
  }
  // Both pipelines, with four and with three environments, share this short list. Their commits
  // and counts appear only inside the steps, so no top-level key suggests a single QA and
  // Production pair.
  const std::vector<std::string> pipeline_keys = {"name", "main", "behind_main", "environments",
                                                  "steps"};
  EXPECT_EQ(key_orders[0], pipeline_keys);
  EXPECT_EQ(key_orders[1], pipeline_keys);
  EXPECT_EQ(key_orders[2],
            (std::vector<std::string>{"name", "qa", "production", "main", "behind_main",
                                      "production_ahead_by", "complete", "commits", "environments",
                                      "steps"}));

  const Json& payments = report.at(0);
  EXPECT_EQ(payments.at("behind_main"), true);
  EXPECT_EQ(payments.at("environments"), Json::parse(R"([{"name": "dev", "commit": "d1d1d1d"},
                            {"name": "qa", "commit": "e2e2e2e"},
                            {"name": "staging", "commit": "5a5a5a5"},
                            {"name": "production", "commit": "9f9f9f9"}])"));
  const Json& steps = payments.at("steps");
  // Each step joins two neighbouring environments, so four environments give three steps: dev to
  // qa, qa to staging, staging to production.
  ASSERT_EQ(steps.size(), 3U);
  EXPECT_EQ(steps.at(0), Json::parse(R"({"from": "dev", "to": "qa", "complete": true,
      "to_ahead_by": 0, "commits": [{"id": "c1c1c1c100000000", "short_id": "c1c1c1c1",
                                     "title": "feat: wallets", "author": "Ann"}]})"));
  EXPECT_EQ(steps.at(1).at("to_ahead_by"), 3);
  EXPECT_EQ(steps.at(2).at("from"), "staging");
  EXPECT_EQ(steps.at(2).at("complete"), false);
  EXPECT_EQ(steps.at(2).at("total_commits"), 40);
  // The step lists 2 commits although total_commits is 40: the list holds what was retrieved, and
  // complete being false tells the reader that there is more.
  EXPECT_EQ(steps.at(2).at("commits").size(), 2U);

  const Json& ledger = report.at(1);
  EXPECT_EQ(ledger.at("behind_main"), false);  // its earliest environment, qa, runs main
  EXPECT_EQ(ledger.at("steps").at(0).at("commits"), Json::array());
  EXPECT_EQ(ledger.at("steps").at(1).at("to_ahead_by"), 1);

  const Json& billing = report.at(2);
  EXPECT_EQ(billing.at("environments"), Json::parse(R"([{"name": "QA", "commit": "c3d4e5f6"},
                            {"name": "Production", "commit": "9f8e7d6c"}])"));
  ASSERT_EQ(billing.at("steps").size(), 1U);
  // The only step repeats the top-level commits, so a reader of the old fields and a reader of the
  // steps get the same list.
  EXPECT_EQ(billing.at("steps").at(0).at("commits"), billing.at("commits"));
}

// A failure says what failed and where, in keys of its own beside the summary.
TEST(JsonReport, AFailureCarriesItsEnvironmentStatusUrlAndReason) {
  using client::FailureReason;
  using client::service_deployed_version::ServiceDeployedVersionClientError;
  const auto version_failure = [](FailureReason reason) {
    // Returns just the error side, which converts to the result type when an entry is built from
    // it. The reason is taken by value so that it can be moved into the failure.
    return tl::unexpected(
        CommitDiffError::service_deployed_version(client::service_deployed_version::VersionFailure{
            ServiceDeployedVersionClientError::Generic, std::move(reason)}));
  };
  // The first text of a reason is empty in the first two entries, so their error keeps its general
  // wording. The third has one, and it is added to the error line after a dash.
  const std::vector<ReportEntry> entries = {
      {"answered", version_failure({"", "HTTP 503 from https://zeta.test/qa: down", 503,
                                    "https://zeta.test/qa", "QA"})},
      {"unreachable", version_failure({"", "Couldn't connect to server (http://h:9/v)",
                                       std::nullopt, "http://h:9/v", "staging"})},
      {"limited", tl::unexpected(CommitDiffError::github(client::github::GithubFailure{
                      client::github::GithubClientError::Generic,
                      FailureReason{"rate limit reached; resets at 14:05", "https://api.gh.test/x",
                                    std::nullopt, "https://api.gh.test/x"}}))},
      sample_entries().back(),  // no reason known
  };
  const Json report = Json::parse(format_json_report(entries));
  // The error_reason value is put together from the environment name, a colon and the reason's
  // longer text, while the environment, status and URL also stand alone in keys of their own.
  EXPECT_EQ(report.at(0), (Json{{"name", "answered"},
                                {"error", "Error when calling URL to get service deployed hashes!"},
                                {"error_environment", "QA"},
                                {"error_status", 503},
                                {"error_url", "https://zeta.test/qa"},
                                {"error_reason", "QA: HTTP 503 from https://zeta.test/qa: down"}}));
  // No HTTP answer came back, so there is no status to give. The key stays and holds null.
  EXPECT_EQ(report.at(1).at("error_status"), nullptr);
  EXPECT_EQ(report.at(1).at("error_environment"), "staging");
  EXPECT_EQ(report.at(1).at("error_reason"), "staging: Couldn't connect to server (http://h:9/v)");
  EXPECT_EQ(report.at(2).at("error"),
            "Error when calling Github! \u2014 rate limit reached; resets at 14:05");
  EXPECT_EQ(report.at(2).at("error_environment"), nullptr);
  EXPECT_EQ(report.at(2).at("error_url"), "https://api.gh.test/x");
  // Even a failure without a known reason carries all four keys, so a reader can tell a failed
  // service by the same shape each time.
  for (const char* key : {"error_environment", "error_status", "error_url", "error_reason"}) {
    EXPECT_EQ(report.at(3).at(key), nullptr) << key;
  }
}

TEST(JsonReport, HostileTextIsEscapedAndComesBackExactly) {
  const std::vector<ReportEntry> entries = {
      {"\"quoted\"\\", CommitDiff{"x", "q", "p", "m", "", {item(kHostileTitle, "Eve\x1b", "s1")}}}};
  const std::string out = format_json_report(entries);
  // ESC, BEL and CR must not reach the output as raw bytes, because a terminal showing the report
  // would act on them.
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  EXPECT_EQ(out.find('\r'), std::string::npos);
  // In a raw string literal the backslashes stand for themselves, so this looks for the
  // six-character escapes and not for the control bytes.
  EXPECT_NE(out.find(R"(\u001b]0;pwned\u0007)"), std::string::npos);
  const Json parsed = Json::parse(out);
  EXPECT_EQ(parsed.at(0).at("name"), "\"quoted\"\\");
  EXPECT_EQ(parsed.at(0).at("commits").at(0).at("title"), kHostileTitle);
  EXPECT_EQ(parsed.at(0).at("commits").at(0).at("author"), "Eve\x1b");
}

TEST(JsonReport, InvisibleAndDirectionChangingCharactersComeBackExactly) {
  const std::vector<ReportEntry> entries = {
      {"x", CommitDiff{"x", "q", "p", "m", "", {item(kDisguisedTitle, "\u200DEve", "s1")}}}};
  const Json parsed = Json::parse(format_json_report(entries));
  EXPECT_EQ(parsed.at(0).at("commits").at(0).at("title"), kDisguisedTitle);
  EXPECT_EQ(parsed.at(0).at("commits").at(0).at("author"), "\u200DEve");
}

TEST(JsonReport, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  const std::vector<ReportEntry> entries = {
      {kHostileName, CommitDiff{kHostileName, "q\xC3", "p", "m", "", {}}}};
  std::string out;
  // By default nlohmann::json throws when it writes a string that is not valid UTF-8, so the
  // formatter has to deal with such bytes itself.
  ASSERT_NO_THROW(out = format_json_report(entries));
  const Json parsed = Json::parse(out);
  EXPECT_EQ(parsed.at(0).at("name"), "\x1b[2J#evil\xEF\xBF\xBD");
  // C3 opens a two-byte sequence that the string ends without completing. It comes back as EF BF
  // BD, the UTF-8 form of U+FFFD, and the "q" before it is kept.
  EXPECT_EQ(parsed.at(0).at("qa"), "q\xEF\xBF\xBD");
}

}  // namespace
}  // namespace verdrift::cli
