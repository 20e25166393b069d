#pragma once

#include <memory>

#include "net/http_client.hpp"
#include "platform/clipboard.hpp"
#include "runtime/task_pool.hpp"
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
  // Kept so that quitting can cancel the requests in flight.
  std::shared_ptr<net::HttpClient> http;
};

// Builds the clients once over one HTTP client (one connection pool for every host), each
// repository client reading its own access-token variable, and the services over them.
AppDependencies build_app_dependencies(std::shared_ptr<runtime::TaskPool> task_pool,
                                       std::shared_ptr<platform::Clipboard> clipboard);

}  // namespace verdrift::app
