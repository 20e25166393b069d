#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "self_update/semantic_version.hpp"

namespace verdrift::self_update {

// A file published with a release (GitLab's release asset link).
struct ReleaseAssetContract {
  std::string name;
  std::string url;
};

struct ReleaseContract {
  std::string tag_name;
  std::vector<ReleaseAssetContract> assets;
};

// GET <base_url>/api/v4/projects/<namespace%2Fproject>/releases
// Nothing for a project path that is "." or "..", which would name another path on the host.
std::optional<std::string> releases_url(std::string_view base_url, std::string_view project_path);

// A page of GitLab's release list. Error: the decoding error text.
tl::expected<std::vector<ReleaseContract>, std::string> decode_releases(std::string_view body);

struct ReleaseCandidate {
  SemanticVersion version;
  const ReleaseContract* release;
};

// The release with the highest version; tags that are no version are passed over, and
// pre-releases count only when `include_pre_releases`.
std::optional<ReleaseCandidate> newest_release(const std::vector<ReleaseContract>& releases,
                                               bool include_pre_releases);

const ReleaseAssetContract* find_asset(const ReleaseContract& release, std::string_view name);

}  // namespace verdrift::self_update
