/*
 * Puts together the settings of this build and runs one update attempt from start to end. Control
 * goes from the off switch in the environment, through the settings and a terminal console, to a
 * SelfUpdater that is built and then asked to update. The first step that fails hands its error to
 * the caller.
 */
#include "self_update/self_update.hpp"

#include <chrono>

#include "base/build_info.hpp"
#include "logging/log.hpp"
#include "platform/environment.hpp"
#include "platform/self_executable.hpp"
#include "self_update/update_console.hpp"

namespace verdrift::self_update {

namespace {

using namespace std::chrono_literals;

// Named as before the folder moved: the end-to-end tests and existing log readers match it.
constexpr const char* kTarget = "utils::self_update";

// The release list is small; all of it, name resolution included, within about 3 s.
net::HttpSettings listing_http_settings() {
  net::HttpSettings settings;
  settings.connect_timeout = 3s;
  settings.stall_timeout = 3s;
  settings.total_timeout = 3s;
  // 8 shifted left by 20 bits is 8,388,608 bytes, or 8 MiB.
  settings.max_body_bytes = std::size_t{8} << 20U;
  return settings;
}

// The archive may be large and the line slow: only a stall ends it early.
net::HttpSettings download_http_settings() {
  net::HttpSettings settings;
  settings.connect_timeout = 10s;
  settings.stall_timeout = 30s;
  // A download that keeps moving is still bounded: 256 MiB within 30 minutes needs about 146 KiB/s
  // on average.
  settings.total_timeout = 30min;
  settings.max_body_bytes = std::size_t{256} << 20U;
  return settings;
}

// A value that is not Unicode still counts as set, since it cannot be empty; any other read error
// counts as not set.
bool is_set(const char* variable) {
  const auto value = platform::read_env_var(variable);
  return value.has_value() ? !value->empty() : value.error() == platform::EnvVarError::NotUnicode;
}

}  // namespace

tl::expected<SelfUpdateSettings, SelfUpdateError> default_settings() {
  auto executable = platform::current_executable_path();
  if (!executable) return tl::unexpected(SelfUpdateError{executable.error()});
  const auto base_url = platform::read_env_var(kReleasesUrlVariable);
  SelfUpdateSettings settings;
  // An override that is empty or cannot be read falls back to the default host without an error.
  settings.releases_base_url = base_url && !base_url->empty() ? *base_url : kDefaultReleasesBaseUrl;
  settings.project_path = kReleasesProject;
  settings.executable_name = kExecutableName;
  settings.current_version = build_info::kVersion;
  settings.platform = build_info::kPlatform;
  settings.public_key = build_info::kReleasePublicKey;
  settings.executable_path = std::move(*executable);
  settings.listing_http = listing_http_settings();
  settings.download_http = download_http_settings();
  return settings;
}

tl::expected<void, SelfUpdateError> run_self_update() {
  // Tested before anything else, so a switched-off update touches neither files nor network and
  // counts as success.
  if (is_set(kNoSelfUpdateVariable)) {
    VERDRIFT_LOG_INFO(kTarget, "Self update skipped: {} is set", kNoSelfUpdateVariable);
    return {};
  }
  auto settings = default_settings();
  if (!settings) return tl::unexpected(std::move(settings.error()));
  // Declared before the updater and so destroyed after it: SelfUpdater keeps the console's address
  // without owning it.
  const auto console = make_terminal_console();
  auto updater = SelfUpdater::build(std::move(*settings), *console);
  if (!updater) return tl::unexpected(std::move(updater.error()));
  auto status = updater->update();
  if (!status) return tl::unexpected(std::move(status.error()));
  VERDRIFT_LOG_INFO(kTarget, "Self update status: {}", *status);
  return {};
}

}  // namespace verdrift::self_update
