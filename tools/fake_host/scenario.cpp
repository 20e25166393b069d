/*
 * Turns a JSON scenario into the structures the host answers from, filling in defaults for absent
 * keys. Loading reads and parses the file, then parse_scenario builds the routes one by one, and
 * the first bad route rejects the whole scenario. Problems found by explicit checks mostly travel
 * as returned errors, while wrong JSON types and missing keys throw; parse_scenario catches those,
 * so callers get both as an error string.
 */
#include "fake_host/scenario.hpp"

#include <fstream>
#include <sstream>

namespace verdrift::fake_host {

namespace {

using Json = nlohmann::json;

tl::expected<std::string, std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return tl::unexpected("cannot read " + file.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// An unknown name is an error, so a misspelling does not quietly become a normal answer.
tl::expected<Failure, std::string> parse_failure(const std::string& name) {
  if (name == "none") return Failure::None;
  if (name == "close") return Failure::Close;
  if (name == "hang") return Failure::Hang;
  if (name == "truncate") return Failure::Truncate;
  if (name == "stall") return Failure::Stall;
  if (name == "trickle") return Failure::Trickle;
  return tl::unexpected("unknown failure \"" + name + "\"");
}

Pairs parse_query(const Json& query) {
  Pairs pairs;
  for (const auto& pair : query) {
    if (!pair.is_array() || pair.size() != 2) {
      throw std::invalid_argument("a query pair is [name, value]");
    }
    pairs.emplace_back(pair.at(0).get<std::string>(), pair.at(1).get<std::string>());
  }
  return pairs;
}

// Must run inside parse_scenario's try block, because the JSON accessors throw on a wrong type and
// on a missing `path`. Keys it does not know are ignored.
tl::expected<Route, std::string> parse_route(const Json& item,
                                             const std::filesystem::path& base_dir) {
  Route route;
  route.method = item.value("method", "GET");
  route.path = item.at("path").get<std::string>();
  // An empty list still sets the query, and then only requests without query pairs match; leaving
  // the key out accepts any query.
  if (item.contains("query")) route.query = parse_query(item.at("query"));
  route.status = item.value("status", 200);
  route.delay = std::chrono::milliseconds(item.value("delay_ms", 0));
  route.chunked = item.value("chunked", false);
  route.repeat = item.value("repeat", std::string());
  if (item.contains("gate")) route.gate = item.at("gate").get<std::string>();
  if (item.contains("opens_gate")) route.opens_gate = item.at("opens_gate").get<std::string>();
  const Json headers = item.value("headers", Json::object());
  // A JSON object holds each name once and is walked in name order, so a route cannot repeat a
  // header or choose the order.
  for (const auto& [name, value] : headers.items()) {
    route.headers.emplace_back(name, value.get<std::string>());
  }
  auto failure = parse_failure(item.value("failure", "none"));
  if (!failure) return tl::unexpected(failure.error());
  route.failure = *failure;

  const int body_sources = static_cast<int>(item.contains("body")) +
                           static_cast<int>(item.contains("text")) +
                           static_cast<int>(item.contains("body_file"));
  if (body_sources > 1) return tl::unexpected("route " + route.path + ": more than one body");
  if (item.contains("body")) {
    // Presence decides, not the value: `"body": null` sends the text null, and a string is sent
    // with its quotes.
    route.body = item.at("body").dump();
  } else if (item.contains("text")) {
    route.body = item.at("text").get<std::string>();
    route.content_type = "text/plain";
  } else if (item.contains("body_file")) {
    // Read once while loading, so later edits to the file do not change the answer. An absolute
    // path replaces base_dir.
    auto content = read_file(base_dir / item.at("body_file").get<std::string>());
    if (!content) return tl::unexpected(content.error());
    route.body = std::move(*content);
  }
  return route;
}

}  // namespace

tl::expected<Scenario, std::string> parse_scenario(const Json& document,
                                                   const std::filesystem::path& base_dir) {
  try {
    Scenario scenario;
    scenario.delay = std::chrono::milliseconds(document.value("delay_ms", 0));
    scenario.hold_until_in_flight = document.value("hold_until_in_flight", std::size_t{0});
    scenario.hold_timeout = std::chrono::milliseconds(document.value("hold_timeout_ms", 5000));
    scenario.threads = document.value("threads", std::size_t{64});
    for (const auto& item : document.value("routes", Json::array())) {
      auto route = parse_route(item, base_dir);
      if (!route) return tl::unexpected(route.error());
      scenario.routes.push_back(std::move(*route));
    }
    return scenario;
  } catch (const std::exception& error) {
    return tl::unexpected(std::string("bad scenario: ") + error.what());
  }
}

tl::expected<Scenario, std::string> load_scenario(const std::filesystem::path& file) {
  auto content = read_file(file);
  if (!content) return tl::unexpected(content.error());
  // With exceptions off, a syntax error gives a discarded value, which the next line turns into an
  // error naming the file.
  const Json document = Json::parse(*content, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return tl::unexpected(file.string() + " is not JSON");
  // Body files are found next to the scenario file, whatever the working directory is.
  return parse_scenario(document, file.parent_path());
}

}  // namespace verdrift::fake_host
