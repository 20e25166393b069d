#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "config/services_config_contract.hpp"
#include "services/discovery_service/sink/sink.hpp"
#include "services/service.hpp"

namespace verdrift::config {

// Merges the services into the services configuration file: what is there stays as it is,
// in its order, and only services not configured yet are appended. The new entries are
// added to the file's text, every byte of which stays (comments, quoting, keys this program
// does not know); where its form leaves no place to add to, the file is written anew and its
// previous text kept beside it (`verdrift.yaml.backup-<time>`), which the receipt tells.
// Reading, merging and writing happen under the lock file beside the configuration
// (`verdrift.yaml.lock`), so two saves at once (two windows running the wizard) both end up
// in the file; the file is replaced atomically.
class YamlSink final : public services::discovery_service::sink::Sink {
 public:
  // How long a save waits for another one to finish before giving up.
  static constexpr std::chrono::milliseconds kLockWait{2000};

  explicit YamlSink(std::chrono::milliseconds lock_wait = kLockWait) : lock_wait_(lock_wait) {}

  // Fails, leaving the file untouched, when the file cannot be read or parsed, its previous
  // text cannot be kept, or another save still holds the lock after the wait.
  [[nodiscard]] std::optional<services::discovery_service::sink::SinkReceipt> write(
      std::vector<services::Service> services) const override;

 private:
  [[nodiscard]] static std::optional<services::discovery_service::sink::SinkReceipt> write_merged(
      const std::filesystem::path& path, ServicesConfigContract existing,
      std::vector<services::Service> services);

  std::chrono::milliseconds lock_wait_;
};

// `existing` in order, then every new service that equals none already in the result.
std::vector<services::Service> merge_services(std::vector<services::Service> existing,
                                              std::vector<services::Service> services);

}  // namespace verdrift::config
