#pragma once

#include <memory>

#include "net/http_client.hpp"
#include "services/commit_diff/commit_diff_service.hpp"
#include "services/discovery_service/discovery_service.hpp"

namespace verdrift::wiring {

// The services over the real clients, and the one HTTP client under all of them.
struct Services {
  std::shared_ptr<net::HttpClient> http;
  std::shared_ptr<const services::commit_diff::CommitDiffService> commit_diff;
  std::shared_ptr<const services::discovery_service::DiscoveryService> discovery;
};

// Builds the clients once over one HTTP client (one connection pool for every host), each
// repository client reading its own access-token variable, and the services over them; the
// discovery saves into the services file.
Services build_services();

}  // namespace verdrift::wiring
