#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "fake_host/fake_host.hpp"
#include "fake_host/scenario.hpp"
#include "net/http_client.hpp"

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

}  // namespace verdrift::testing
