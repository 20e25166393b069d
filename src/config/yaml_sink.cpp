#include "config/yaml_sink.hpp"

#include <algorithm>
#include <utility>

#include "config/services_file.hpp"
#include "logging/log.hpp"
#include "platform/dirs.hpp"
#include "platform/file_lock.hpp"

namespace verdrift::config {

namespace {

constexpr const char* kTarget = "config::yaml_sink";

}  // namespace

bool YamlSink::write(std::vector<services::Service> services) const {
  const auto lock = platform::lock_file(platform::get_services_config_path() + ".lock", lock_wait_);
  if (!lock) {
    VERDRIFT_LOG_ERROR(
        kTarget, "{}",
        logging::with_error("Services config not saved, nothing was written", lock.error()));
    return false;
  }
  auto current = config::retrieve_services_config();
  // The reader has logged why; writing now would throw away what the file holds.
  if (!current) return false;
  std::vector<services::Service> existing;
  if (*current) existing = config::to_services(std::move(**current));
  return write_merged(std::move(existing), std::move(services));
}

bool YamlSink::write_merged(std::vector<services::Service> existing,
                            std::vector<services::Service> services) {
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

std::vector<services::Service> merge_services(std::vector<services::Service> existing,
                                              std::vector<services::Service> services) {
  std::vector<services::Service> merged = std::move(existing);
  for (auto& candidate : services) {
    const bool known = std::any_of(merged.begin(), merged.end(), [&](const services::Service& s) {
      return services::equals(s, candidate);
    });
    if (!known) merged.push_back(std::move(candidate));
  }
  return merged;
}

}  // namespace verdrift::config
