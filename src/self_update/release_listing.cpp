/*
 * Builds the address of a project's release list, decodes the JSON answer and picks a release and
 * a file from it. Each object is read key by key: known keys are stored, others skipped, and
 * required ones checked once the object ends, since they may come in any order. newest_release()
 * and find_asset() hand out pointers into the decoded releases, so that data must stay alive and
 * unchanged while they are in use.
 */
#include "self_update/release_listing.hpp"

#include "client/common/json_reader.hpp"
#include "client/common/path_segment.hpp"

namespace verdrift::self_update {

namespace {

using client::JsonReader;

// Hosts that know `direct_asset_url` give the file's permanent address there.
ReleaseAssetContract read_asset(JsonReader& r) {
  ReleaseAssetContract asset;
  std::string direct_url;
  bool seen_name = false;
  bool seen_url = false;
  r.object("a release link", [&](std::string_view key) {
    if (key == "name") {
      r.mark_seen(seen_name, key);
      asset.name = r.string();
    } else if (key == "url") {
      r.mark_seen(seen_url, key);
      asset.url = r.string();
    } else if (key == "direct_asset_url" && !r.take_null()) {
      direct_url = r.string();
    } else {
      r.skip();
    }
  });
  r.require(seen_name, "name");
  r.require(seen_url, "url");
  // Applied after the whole object is read, so the direct address wins whichever key came first.
  // The plain url is required even then.
  if (!direct_url.empty()) asset.url = std::move(direct_url);
  return asset;
}

std::vector<ReleaseAssetContract> read_assets(JsonReader& r) {
  std::vector<ReleaseAssetContract> links;
  r.object("release assets", [&](std::string_view key) {
    if (key == "links") {
      links = client::read_list<ReleaseAssetContract>(r, read_asset);
    } else {
      r.skip();
    }
  });
  return links;
}

ReleaseContract read_release(JsonReader& r) {
  ReleaseContract release;
  bool seen_tag = false;
  r.object("a release", [&](std::string_view key) {
    if (key == "tag_name") {
      r.mark_seen(seen_tag, key);
      release.tag_name = r.string();
    } else if (key == "assets") {
      // Not required: a release without this key, or whose assets have no links, keeps an empty
      // list, and find_asset() then returns null.
      release.assets = read_assets(r);
    } else {
      r.skip();
    }
  });
  r.require(seen_tag, "tag_name");
  return release;
}

}  // namespace

std::optional<std::string> releases_url(std::string_view base_url, std::string_view project_path) {
  while (base_url.ends_with('/')) base_url.remove_suffix(1);
  // The whole project path becomes one segment, so "group/app" ends up as
  // "/api/v4/projects/group%2Fapp/releases".
  const auto project = client::encode_path_segment(project_path);
  if (!project) return std::nullopt;
  return std::string(base_url) + "/api/v4/projects/" + *project + "/releases";
}

tl::expected<std::vector<ReleaseContract>, std::string> decode_releases(std::string_view body) {
  return client::decode_json<std::vector<ReleaseContract>>(
      body, [](JsonReader& r) { return client::read_list<ReleaseContract>(r, read_release); });
}

std::optional<ReleaseCandidate> newest_release(const std::vector<ReleaseContract>& releases,
                                               bool include_pre_releases) {
  std::optional<ReleaseCandidate> newest;
  for (const auto& release : releases) {
    auto version = parse_semantic_version(release.tag_name);
    if (!version || (version->is_pre_release() && !include_pre_releases)) continue;
    // Strictly greater, so of two equal versions the one listed first stays.
    if (!newest || *version > newest->version) {
      // Points at the element of the caller's vector; if the loop variable were a copy, this
      // pointer would dangle.
      newest = ReleaseCandidate{std::move(*version), &release};
    }
  }
  return newest;
}

// The name must match exactly, including case, and the first of several equal names is returned.
const ReleaseAssetContract* find_asset(const ReleaseContract& release, std::string_view name) {
  for (const auto& asset : release.assets) {
    if (asset.name == name) return &asset;
  }
  return nullptr;
}

}  // namespace verdrift::self_update
