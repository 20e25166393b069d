#include "cli/json_report.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "cli/report_fixture.hpp"

namespace verdrift::cli {
namespace {

using namespace testing;  // the report fixture
using Json = nlohmann::json;

TEST(JsonReport, OneObjectPerServiceInOrder) {
  const auto entries = sample_entries();
  const std::vector<ReportEntry> tail(entries.begin() + 1, entries.end());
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
            "    \"commits\": []\n"
            "  },\n"
            "  {\n"
            "    \"name\": \"Orders\",\n"
            "    \"error\": \"Error when calling Github!\"\n"
            "  }\n"
            "]\n");
  EXPECT_EQ(format_json_report({}), "[]\n");

  const Json billing = Json::parse(format_json_report(entries)).at(0);
  EXPECT_EQ(billing.at("behind_main"), true);
  ASSERT_EQ(billing.at("commits").size(), 3U);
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
      if (object.contains(key)) between[key] = object.at(key);
    }
    EXPECT_EQ(between, c.expected) << object;
  }
}

TEST(JsonReport, HostileTextIsEscapedAndComesBackExactly) {
  const std::vector<ReportEntry> entries = {
      {"\"quoted\"\\", CommitDiff{"x", "q", "p", "m", "", {item(kHostileTitle, "Eve\x1b", "s1")}}}};
  const std::string out = format_json_report(entries);
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  EXPECT_EQ(out.find('\r'), std::string::npos);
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
  ASSERT_NO_THROW(out = format_json_report(entries));
  const Json parsed = Json::parse(out);
  EXPECT_EQ(parsed.at(0).at("name"), "\x1b[2J#evil\xEF\xBF\xBD");
  EXPECT_EQ(parsed.at(0).at("qa"), "q\xEF\xBF\xBD");
}

}  // namespace
}  // namespace verdrift::cli
