#pragma once

#include <tl/expected.hpp>

#include "self_update/self_updater.hpp"

namespace verdrift::self_update {

// Switches the self-update off when set to any non-empty value (tests, demos, benchmarks).
inline constexpr const char* kNoSelfUpdateVariable = "VERDRIFT_NO_SELF_UPDATE";
// Base URL of the GitLab host to take releases from instead of the default (mirrors,
// tests); the release key still decides what is installed.
inline constexpr const char* kReleasesUrlVariable = "VERDRIFT_RELEASES_URL";

inline constexpr const char* kDefaultReleasesBaseUrl = "https://gitlab.com";
inline constexpr const char* kReleasesProject = "verdrift-public/verdrift-releases";
inline constexpr const char* kExecutableName = "verdrift";

// The settings this build runs the update with: version, platform and key of the build,
// the releases host (or its override) and the running executable.
tl::expected<SelfUpdateSettings, SelfUpdateError> default_settings();

// Updates the running program's file from the newest signed release, asking on the console
// first, and logs the INFO record with the resulting version (or that the update is
// switched off). The error is for the caller to log; the program starts either way.
tl::expected<void, SelfUpdateError> run_self_update();

}  // namespace verdrift::self_update
