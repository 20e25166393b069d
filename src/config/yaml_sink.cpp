/*
 * Merges services into the services configuration file while holding its lock. write() reads the
 * current configuration, then either writes a first one or hands over to write_merged(), which
 * works out the new entries and tries to add them to the text. Only a result that changes old
 * bytes needs a copy of the previous text first. An empty optional means the save failed; a
 * receipt without a kept copy means no old text had to be put aside.
 */
#include "config/yaml_sink.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "config/services_file.hpp"
#include "config/services_file_append.hpp"
#include "logging/log.hpp"
#include "platform/dirs.hpp"
#include "platform/file_lock.hpp"
#include "platform/files.hpp"

namespace verdrift::config {

namespace {

constexpr const char* kTarget = "config::yaml_sink";

namespace sink = services::discovery_service::sink;

// Logs the failure and gives the empty result, so a caller can return it directly.
std::optional<sink::SinkReceipt> failed(std::string_view message, std::string_view cause) {
  VERDRIFT_LOG_ERROR(kTarget, "{}", logging::with_error(message, cause));
  return std::nullopt;
}

// Hands the receipt back only after the file has been replaced, so it never reports a save that
// failed.
std::optional<sink::SinkReceipt> replaced(const std::filesystem::path& path, std::string_view text,
                                          sink::SinkReceipt receipt) {
  auto written = platform::replace_file(path, text);
  if (!written) {
    VERDRIFT_LOG_ERROR(
        kTarget, "{}",
        logging::with_error("Failure when writing services config:", written.error()));
    return failed("Failure while writing merged services config",
                  debug_name(ServicesFileError::WritingError));
  }
  return receipt;
}

}  // namespace

std::optional<sink::SinkReceipt> YamlSink::write(std::vector<services::Service> services) const {
  const std::filesystem::path path = platform::get_services_config_path();
  // Taken before the read and held until return. If it covered only the write, two saves could
  // start from the same list and the later one would drop the other's services.
  const auto lock = platform::lock_file(path.string() + ".lock", lock_wait_);
  if (!lock) return failed("Services config not saved, nothing was written", lock.error());
  auto current = retrieve_services_config(path);
  // The reader has logged why; writing now would throw away what the file holds.
  if (!current) return std::nullopt;
  if (!*current) {
    // Merging into an empty list still removes duplicates among the given services.
    auto written =
        write_services_config(to_services_config(merge_services({}, std::move(services))), path);
    if (!written)
      return failed("Failure while writing merged services config", debug_name(written.error()));
    return sink::SinkReceipt{};
  }
  return write_merged(path, std::move(**current), std::move(services));
}

std::optional<sink::SinkReceipt> YamlSink::write_merged(const std::filesystem::path& path,
                                                        ServicesConfigContract existing,
                                                        std::vector<services::Service> services) {
  // The merged list starts with the existing services in order, so whatever lies beyond their
  // count is new. With 3 existing and 2 given, one of them known, merged has 4 and added is the
  // one at index 3. This needs to_services() to give one service per entry.
  const auto merged = merge_services(to_services(existing), std::move(services));
  const std::vector<ServiceConfigContract> added =
      to_services_config(
          {merged.begin() + static_cast<std::ptrdiff_t>(existing.services.size()), merged.end()})
          .services;
  // Nothing new: the file is not touched at all.
  if (added.empty()) return sink::SinkReceipt{};
  auto text = platform::read_file(path);
  if (!text) return failed("Failure while writing merged services config", text.error());
  const auto appended = with_services_appended(*text, existing.services, added);
  if (appended && appended->kept_every_byte) return replaced(path, appended->text, {});
  // Bytes of the old text change: it is kept beside the file first.
  const std::string why = appended ? "its list of services was an alias, now written out in full"
                                   : "new services could not be added to its layout";
  auto kept = platform::write_beside(path, "backup", *text);
  // The copy comes before any replacement, so when it fails the file still holds its old text.
  if (!kept) {
    return failed("Services config not saved, its previous text could not be kept", kept.error());
  }
  VERDRIFT_LOG_WARN(kTarget,
                    "Services config changed beyond the new services ({}); its previous text is "
                    "kept as {}",
                    why, kept->string());
  // One receipt serves both ways of writing below, as either changes more than the added lines.
  const sink::SinkReceipt receipt{sink::KeptCopy{kept->string(), why}};
  if (appended) return replaced(path, appended->text, receipt);
  // The file's form left no place to add to: it is written anew.
  ServicesConfigContract all = std::move(existing);
  all.services.insert(all.services.end(), added.begin(), added.end());
  auto written = write_services_config(all, path);
  if (!written) {
    return failed("Failure while writing merged services config", debug_name(written.error()));
  }
  return receipt;
}

std::vector<services::Service> merge_services(std::vector<services::Service> existing,
                                              std::vector<services::Service> services) {
  std::vector<services::Service> merged = std::move(existing);
  for (auto& candidate : services) {
    // Compares with the growing result, so a service given twice is added once. Duplicates already
    // in `existing` are kept, which the index arithmetic in write_merged() relies on.
    const bool known = std::any_of(merged.begin(), merged.end(), [&](const services::Service& s) {
      return services::equals(s, candidate);
    });
    if (!known) merged.push_back(std::move(candidate));
  }
  return merged;
}

}  // namespace verdrift::config
