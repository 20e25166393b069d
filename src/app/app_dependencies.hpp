#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "app/preferences.hpp"
#include "client/service_config/service_config_client_error.hpp"
#include "net/http_client.hpp"
#include "platform/clipboard.hpp"
#include "runtime/task_pool.hpp"
#include "service/service.hpp"
#include "services/commit_diff_service/commit_diff_service.hpp"
#include "services/discovery_service/discovery_service.hpp"

namespace verdrift::app {

// What the application state is built over: the shared services, the pool their
// background tasks run on, the clipboard, and the one HTTP client under every client.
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
  std::function<tl::expected<std::vector<service::Service>,
                             client::service_config::ServiceConfigClientError>()>
      load_services;
  // The favorites, read once when the screens are built; they save themselves on change.
  std::function<Preferences()> load_preferences;
};

// Builds the clients once over one HTTP client (one connection pool for every host), each
// repository client reading its own access-token variable, and the services over them; the
// configuration and the favorites are the files in the home folder.
AppDependencies build_app_dependencies(std::shared_ptr<runtime::TaskPool> task_pool,
                                       std::shared_ptr<platform::Clipboard> clipboard);

}  // namespace verdrift::app
