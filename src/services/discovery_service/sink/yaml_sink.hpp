#pragma once

#include <chrono>
#include <vector>

#include "service/service.hpp"
#include "services/discovery_service/sink/sink.hpp"

namespace verdrift::services::discovery_service::sink {

// Merges the services into the services configuration file: what is there stays as it is,
// in its order, and only services not configured yet are appended. Reading, merging and
// writing happen under the lock file beside the configuration (`verdrift.yaml.lock`), so two
// saves at once (two windows running the wizard) both end up in the file.
class YamlSink final : public Sink {
 public:
  // How long a save waits for another one to finish before giving up.
  static constexpr std::chrono::milliseconds kLockWait{2000};

  explicit YamlSink(std::chrono::milliseconds lock_wait = kLockWait) : lock_wait_(lock_wait) {}

  // Fails, leaving the file untouched, when the file cannot be read or parsed, or another
  // save still holds the lock after the wait.
  [[nodiscard]] bool write(std::vector<service::Service> services) const override;

 private:
  [[nodiscard]] static bool write_merged(std::vector<service::Service> existing,
                                         std::vector<service::Service> services);

  std::chrono::milliseconds lock_wait_;
};

// `existing` in order, then every new service that equals none already in the result.
std::vector<service::Service> merge_services(std::vector<service::Service> existing,
                                             std::vector<service::Service> services);

}  // namespace verdrift::services::discovery_service::sink
