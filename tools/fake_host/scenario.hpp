#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

namespace verdrift::fake_host {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// How a route misbehaves instead of answering normally.
enum class Failure {
  None,
  Close,     // close the connection without sending anything
  Hang,      // never answer (until the host stops)
  Truncate,  // announce the full length, send half of the body, close
  Stall,     // announce the full length, send half of the body, then nothing more
  Trickle,   // send the body one byte at a time, 100 ms apart
};

struct Route {
  std::string method = "GET";
  std::string path;
  // When set, the request's query pairs (decoded, in order) must equal these.
  std::optional<Pairs> query;
  int status = 200;
  std::string body;
  std::string content_type = "application/json";  // a Content-Type header overrides it
  Pairs headers;  // `{base_url}` in a value becomes the host's own base URL
  std::chrono::milliseconds delay{0};
  Failure failure = Failure::None;
  // Sent in chunks without a Content-Length.
  bool chunked = false;
  // When set, the body is followed by this text again and again, chunked, until the client
  // hangs up or the host stops: an answer that never ends.
  std::string repeat;
  // The answer waits until its gate is opened once for it (or the host stops), so a test
  // orders answers by its own signal rather than by a delay.
  std::optional<std::string> gate;
  // A request here opens this gate once, letting one held answer go.
  std::optional<std::string> opens_gate;
};

struct Scenario {
  std::vector<Route> routes;
  // Added to every answer, before the route's own delay.
  std::chrono::milliseconds delay{0};
  // Every answer waits until this many requests have been in flight at once (0: none),
  // but no longer than `hold_timeout`, so a client that never gets there fails its
  // assertions instead of hanging.
  std::size_t hold_until_in_flight = 0;
  std::chrono::milliseconds hold_timeout{5000};
  // Worker threads; a kept-alive connection holds one while it stays open.
  std::size_t threads = 64;
};

// Reads a scenario:
//   {"delay_ms": 0, "hold_until_in_flight": 0, "threads": 64,
//    "routes": [{"method": "GET", "path": "/api/v4/groups",
//                "query": [["per_page", "100"]],          (optional, exact and ordered)
//                "status": 200, "headers": {"X-Total": "1"},
//                "body": [...] | "text": "raw" | "body_file": "bodies/x.json",
//                "delay_ms": 0, "failure": "none|close|hang|truncate|stall|trickle",
//                "chunked": false, "repeat": "AAAA", "gate": "name", "opens_gate": "name"}]}
// `body` is any JSON value sent as application/json; `text` is sent as it stands (as
// text/plain unless a Content-Type header is given); `body_file` is read relative to
// `base_dir`. A gate is also opened by `POST /_fake_host/gates/<name>/open` (not recorded).
tl::expected<Scenario, std::string> parse_scenario(const nlohmann::json& document,
                                                   const std::filesystem::path& base_dir);
tl::expected<Scenario, std::string> load_scenario(const std::filesystem::path& file);

}  // namespace verdrift::fake_host
