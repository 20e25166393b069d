#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <tl/expected.hpp>

#include "net/http_client.hpp"
#include "self_update/minisign.hpp"
#include "self_update/semantic_version.hpp"
#include "self_update/update_console.hpp"

namespace verdrift::self_update {

struct SelfUpdateSettings {
  // Base URL of the GitLab host that publishes the releases.
  std::string releases_base_url;
  // The GitLab project, "namespace/project".
  std::string project_path;
  // The file taken from a release archive, and the first part of the archive's name.
  std::string executable_name;
  std::string current_version;
  // Archive names end in "-<platform>.tar.gz".
  std::string platform;
  // Base64 minisign public key that archives must be signed with.
  std::string public_key;
  // The file replaced by a newer release.
  std::filesystem::path executable_path;
  // The release list as a whole (name resolution, connection, answer) is bounded by its
  // total time-out, so a start without network is not held up.
  net::HttpSettings listing_http;
  net::HttpSettings download_http;
  std::size_t max_executable_bytes = std::size_t{256} << 20U;
};

// One-line description of why the update did not happen, for the log.
struct SelfUpdateError {
  std::string message;
};

// Brings the executable up to the newest release that is signed with the release key.
// Nothing reaches the executable's file before the archive's signature verifies, its signed
// comment names that very archive, the executable is unpacked and the user agreed.
class SelfUpdater {
 public:
  // Fails when the settings cannot work: no or malformed key, a current version that is no
  // semantic version.
  static tl::expected<SelfUpdater, SelfUpdateError> build(SelfUpdateSettings settings,
                                                          UpdateConsole& console);

  // The version that is installed afterwards: the current one when no newer release exists.
  // First removes what an interrupted update left beside the executable, whatever follows.
  tl::expected<std::string, SelfUpdateError> update() const;

 private:
  SelfUpdater(SelfUpdateSettings settings, SemanticVersion current, MinisignPublicKey key,
              UpdateConsole& console);

  tl::expected<std::string, SelfUpdateError> download(const std::string& name,
                                                      const std::string& url,
                                                      bool show_progress) const;
  tl::expected<std::string, SelfUpdateError> verified_executable(
      const std::string& archive_name, const std::string& archive_url,
      const std::string& signature_url) const;

  SelfUpdateSettings settings_;
  SemanticVersion current_;
  MinisignPublicKey key_;
  UpdateConsole* console_;
  std::unique_ptr<const net::HttpClient> listing_client_;
  std::unique_ptr<const net::HttpClient> download_client_;
};

}  // namespace verdrift::self_update
