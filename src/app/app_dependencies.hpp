#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "app/preferences.hpp"
#include "config/services_file_error.hpp"
#include "net/http_client.hpp"
#include "platform/clipboard.hpp"
#include "runtime/task_pool.hpp"
#include "services/commit_diff/commit_diff_service.hpp"
#include "services/discovery_service/discovery_service.hpp"
#include "services/service.hpp"

namespace verdrift::app {

// What the application state is built over: the shared services, the pool their
// background tasks run on, the clipboard, the one HTTP client under every client, and the
// files the screens read and write. Built by the composition root (wiring/app_wiring.hpp).
struct AppDependencies {
  std::shared_ptr<const services::commit_diff::CommitDiffService> commit_diff_service;
  std::shared_ptr<const services::discovery_service::DiscoveryService> discovery_service;
  std::shared_ptr<runtime::TaskPool> task_pool;
  std::shared_ptr<platform::Clipboard> clipboard;
  // Hands a web page to the user's browser; the error is a one-line description.
  std::function<tl::expected<void, std::string>(std::string_view url)> open_url;
  // Kept so that quitting can cancel the requests in flight.
  std::shared_ptr<net::HttpClient> http;
  // The services configuration file, read again after the wizard saved into it.
  std::function<tl::expected<std::vector<services::Service>, config::ServicesFileFailure>()>
      load_services;
  // The favorites, read once when the screens are built; they save themselves on change.
  std::function<Preferences()> load_preferences;
  // The time of day, for "Retrieved 14:02 (3 min ago)".
  std::function<std::chrono::system_clock::time_point()> now = [] {
    return std::chrono::system_clock::now();
  };
};

}  // namespace verdrift::app
