#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fake_host/fake_host.hpp"
#include "fake_host/scenario.hpp"
#include "net/http_client.hpp"
#include "net/request_queue.hpp"

namespace verdrift::testing {

// A transport that gives up quickly, so a broken test fails instead of hanging.
inline std::shared_ptr<const net::HttpClient> quick_http(
    std::size_t max_body_bytes = std::size_t{64} << 20U) {
  net::HttpSettings settings;
  settings.connect_timeout = std::chrono::milliseconds(2000);
  settings.stall_timeout = std::chrono::milliseconds(3000);
  settings.max_body_bytes = max_body_bytes;
  return std::make_shared<const net::HttpClient>(settings);
}

inline fake_host::Route route(std::string path, std::string body, int status = 200) {
  fake_host::Route r;
  r.path = std::move(path);
  r.body = std::move(body);
  r.status = status;
  return r;
}

inline fake_host::Scenario scenario_of(std::vector<fake_host::Route> routes) {
  fake_host::Scenario s;
  s.routes = std::move(routes);
  return s;
}

// Sends the requests on one queue run of `http`, as the services send theirs, and gives the
// answers in the order of `requests`.
inline std::vector<net::HttpResult> send_queued(const net::HttpClient& http,
                                                std::vector<net::HttpRequest> requests) {
  constexpr std::size_t kPerHost = 8;
  net::RequestQueue queue;
  std::vector<std::optional<net::HttpResult>> answers(requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    queue.submit(std::move(requests[i]),
                 [&answers, i](net::HttpResult&& answer) { answers[i] = std::move(answer); });
  }
  http.run_queue(queue, kPerHost);
  std::vector<net::HttpResult> results;
  results.reserve(answers.size());
  for (auto& answer : answers) results.push_back(std::move(answer.value()));
  return results;
}

inline net::HttpResult send_queued(const net::HttpClient& http, net::HttpRequest request) {
  std::vector<net::HttpRequest> one;
  one.push_back(std::move(request));
  return std::move(send_queued(http, std::move(one)).front());
}

// A client's request builder, the request sent, and the answer read by the client's `read`:
// the path the commit diff service takes. A request the builder refused is the result as it
// is, and nothing is sent.
template <typename Built, typename Read>
auto fetch(const net::HttpClient& http, Built built, Read read)
    -> decltype(read(std::declval<net::HttpResult>())) {
  if (!built) return tl::unexpected(std::move(built.error()));
  return read(send_queued(http, std::move(*built)));
}

}  // namespace verdrift::testing
