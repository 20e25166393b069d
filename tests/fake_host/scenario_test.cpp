/*
 * Checks that JSON describing a fake host turns into a scenario with usable routes, and that
 * malformed input comes back as an error value. Fixture files go through load_scenario, while
 * literal texts are parsed first and handed to parse_scenario. Both give a result that must be
 * tested before it is dereferenced, which is why the tests assert on it before reading routes.
 */
#include "fake_host/scenario.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace verdrift::fake_host {
namespace {

const std::filesystem::path kScenarios =
    std::filesystem::path(VERDRIFT_SOURCE_DIR) / "tests" / "fixtures" / "scenarios";

TEST(FakeHostScenario, EveryScenarioFixtureLoadsWithItsBodies) {
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kScenarios)) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    const auto scenario = load_scenario(entry.path());
    // Asserted rather than expected: the lines below dereference the scenario, which holds nothing
    // after a failed load.
    ASSERT_TRUE(scenario) << scenario.error();
    EXPECT_FALSE(scenario->routes.empty());
    for (const auto& route : scenario->routes) {
      // An empty text is not valid JSON, so a route typed as JSON but without a body has to be
      // skipped here.
      if (route.content_type == "application/json" && !route.body.empty()) {
        EXPECT_TRUE(nlohmann::json::accept(route.body)) << route.path;
      }
    }
  }
  // Without a minimum count, a directory holding no JSON files would let the loop run zero times
  // and the test pass.
  EXPECT_GE(files, 3U);
}

TEST(FakeHostScenario, ReadsEveryRouteField) {
  // The first route sets most keys explicitly; the second leaves most of them out, so its checks
  // show the defaults.
  const auto scenario = parse_scenario(nlohmann::json::parse(R"({
      "delay_ms": 5, "hold_until_in_flight": 2, "hold_timeout_ms": 100, "threads": 4,
      "routes": [{"method": "GET", "path": "/a", "query": [["x", "1"], ["y", ""]],
                  "status": 302, "headers": {"Location": "{base_url}/b"}, "text": "moved",
                  "delay_ms": 7, "failure": "truncate", "chunked": true},
                 {"path": "/b", "body": {"k": [1, null]}, "gate": "g", "opens_gate": "h"}]})"),
                                       ".");
  ASSERT_TRUE(scenario) << scenario.error();
  EXPECT_EQ(scenario->delay.count(), 5);
  EXPECT_EQ(scenario->hold_until_in_flight, 2U);
  EXPECT_EQ(scenario->hold_timeout.count(), 100);
  EXPECT_EQ(scenario->threads, 4U);
  ASSERT_EQ(scenario->routes.size(), 2U);
  const Route& a = scenario->routes[0];
  EXPECT_EQ(a.query, (Pairs{{"x", "1"}, {"y", ""}}));
  EXPECT_EQ(a.status, 302);
  EXPECT_EQ(a.headers, (Pairs{{"Location", "{base_url}/b"}}));
  EXPECT_EQ(a.body, "moved");
  EXPECT_EQ(a.content_type, "text/plain");
  EXPECT_EQ(a.delay.count(), 7);
  EXPECT_EQ(a.failure, Failure::Truncate);
  EXPECT_TRUE(a.chunked);
  const Route& b = scenario->routes[1];
  EXPECT_EQ(b.method, "GET");
  // No query key gives an empty optional, which is distinct from a query list with no pairs in it.
  EXPECT_FALSE(b.query.has_value());
  EXPECT_EQ(b.status, 200);
  // A JSON body is stored as compact text, so the spaces written in the scenario are gone.
  EXPECT_EQ(b.body, R"({"k":[1,null]})");
  EXPECT_EQ(b.content_type, "application/json");
  EXPECT_FALSE(a.gate.has_value());
  EXPECT_EQ(b.gate, "g");
  EXPECT_EQ(b.opens_gate, "h");
}

TEST(FakeHostScenario, BrokenScenariosAreErrors) {
  // Each text has one defect: no path, an unknown failure, two sources for the body, an absent
  // body file, a query pair of one element, a status given as a string, a numeric header value.
  const std::vector<std::string> broken = {
      R"({"routes": [{"status": 200}]})",
      R"({"routes": [{"path": "/a", "failure": "explode"}]})",
      R"({"routes": [{"path": "/a", "body": {}, "text": "x"}]})",
      R"({"routes": [{"path": "/a", "body_file": "does/not/exist.json"}]})",
      R"({"routes": [{"path": "/a", "query": [["only-name"]]}]})",
      R"({"routes": [{"path": "/a", "status": "200"}]})",
      R"({"routes": [{"path": "/a", "headers": {"X": 1}}]})",
  };
  for (const auto& text : broken) {
    EXPECT_FALSE(parse_scenario(nlohmann::json::parse(text), ".")) << text;
  }
  testing::TempDir dir;
  // This text breaks off inside the array, so the JSON parser itself fails; load_scenario has to
  // turn that into an error as well.
  testing::write_text(dir.path() / "bad.json", "{\"routes\": [");
  EXPECT_FALSE(load_scenario(dir.path() / "bad.json"));
  EXPECT_FALSE(load_scenario(dir.path() / "absent.json"));
}

}  // namespace
}  // namespace verdrift::fake_host
