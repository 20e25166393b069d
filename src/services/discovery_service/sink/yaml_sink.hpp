#pragma once

#include <vector>

#include "service/service.hpp"
#include "services/discovery_service/sink/sink.hpp"

namespace verdrift::services::discovery_service::sink {

// Merges the services into the services configuration file: what is there stays as it is,
// in its order, and only services not configured yet are appended.
class YamlSink final : public Sink {
 public:
  // Fails, leaving the file untouched, when the file cannot be read or parsed.
  [[nodiscard]] bool write(std::vector<service::Service> services) const override;

 private:
  [[nodiscard]] static bool write_merged(std::vector<service::Service> existing,
                                         std::vector<service::Service> services);
};

// `existing` in order, then every new service that equals none already in the result.
std::vector<service::Service> merge_services(std::vector<service::Service> existing,
                                             std::vector<service::Service> services);

}  // namespace verdrift::services::discovery_service::sink
