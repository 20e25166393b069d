/*
 * Adds services to the configuration file in one locked sequence: read, merge, write.
 * YamlSink::write ends early, before anything is written, if the lock or the current content
 * cannot be had. The merge itself is a free function that touches no file.
 */
#include "services/discovery_service/sink/yaml_sink.hpp"

#include <algorithm>
#include <utility>

#include "client/service_config/service_config_client.hpp"
#include "logging/log.hpp"
#include "platform/file_lock.hpp"
#include "utils/dirs.hpp"

namespace verdrift::services::discovery_service::sink {

namespace {

constexpr const char* kTarget = "services::discovery_service::sink::yaml_sink";

namespace config = client::service_config;

}  // namespace

bool YamlSink::write(std::vector<service::Service> services) const {
  // Kept in a named local so that it lasts until the function returns, across both the read and
  // the write; taken any later, another save could write between them and be overwritten.
  const auto lock = platform::lock_file(utils::get_services_config_path() + ".lock", lock_wait_);
  if (!lock) {
    VERDRIFT_LOG_ERROR(
        kTarget, "{}",
        logging::with_error("Services config not saved, nothing was written", lock.error()));
    return false;
  }
  auto current = config::retrieve_services_config();
  // The reader has logged why; writing now would throw away what the file holds.
  if (!current) return false;
  std::vector<service::Service> existing;
  // A successful read may still hold no configuration; existing then stays empty and the merge
  // starts from nothing.
  if (*current) existing = config::to_services(std::move(**current));
  return write_merged(std::move(existing), std::move(services));
}

bool YamlSink::write_merged(std::vector<service::Service> existing,
                            std::vector<service::Service> services) {
  const auto merged = merge_services(std::move(existing), std::move(services));
  auto written = config::write_services_config(config::to_services_config(merged));
  if (!written) {
    VERDRIFT_LOG_ERROR(kTarget, "{}",
                       logging::with_error("Failure while writing merged services config",
                                           config::debug_name(written.error())));
    return false;
  }
  return true;
}

std::vector<service::Service> merge_services(std::vector<service::Service> existing,
                                             std::vector<service::Service> services) {
  std::vector<service::Service> merged = std::move(existing);
  for (auto& candidate : services) {
    // The search covers the growing result, not just the old entries, so repeats among the new
    // services are dropped too: [A] merged with [B, B, A] gives [A, B].
    const bool known = std::any_of(merged.begin(), merged.end(), [&](const service::Service& s) {
      return service::equals(s, candidate);
    });
    if (!known) merged.push_back(std::move(candidate));
  }
  return merged;
}

}  // namespace verdrift::services::discovery_service::sink
