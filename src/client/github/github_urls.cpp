/*
 * Builds GitHub REST URLs, and the web page URL of a commit, purely by joining strings. Owners,
 * repositories and references are percent-encoded first, and one that cannot be encoded makes the
 * whole result empty. The branch, commit and compare URLs all extend project_url, while
 * commit_page_url starts from a site root that it derives from the API base.
 */
#include "client/github/github_urls.hpp"

#include "client/common/path_segment.hpp"

namespace verdrift::client::github {

std::string orgs_url(std::string_view base_url) { return std::string(base_url) + "/user/orgs"; }

std::string personal_projects_url(std::string_view base_url) {
  return std::string(base_url) + "/user/repos";
}

std::string org_projects_url(std::string_view base_url, std::uint64_t org_id) {
  // The id prints as plain digits, which need no encoding, so this cannot fail and returns a
  // string rather than an optional.
  return std::string(base_url) + "/organizations/" + std::to_string(org_id) + "/repos";
}

std::optional<std::string> project_url(std::string_view base_url, std::string_view owner,
                                       std::string_view repository) {
  auto owner_segment = encode_path_segment(owner);
  auto repository_segment = encode_path_segment(repository);
  if (!owner_segment || !repository_segment) return std::nullopt;
  return std::string(base_url) + "/repos/" + *owner_segment + "/" + *repository_segment;
}

namespace {

// `{project}/{collection}/{name}`, the name one percent-encoded segment.
std::optional<std::string> project_item_url(std::string_view base_url, std::string_view owner,
                                            std::string_view repository,
                                            std::string_view collection, std::string_view name) {
  auto project = project_url(base_url, owner, repository);
  auto segment = encode_path_segment(name);
  if (!project || !segment) return std::nullopt;
  return *project + "/" + std::string(collection) + "/" + *segment;
}

}  // namespace

std::optional<std::string> branch_url(std::string_view base_url, std::string_view owner,
                                      std::string_view repository, std::string_view branch_name) {
  // A branch named feature/login must stay one segment, giving /branches/feature%2Flogin; a bare
  // slash would address a different path.
  return project_item_url(base_url, owner, repository, "branches", branch_name);
}

std::optional<std::string> commit_url(std::string_view base_url, std::string_view owner,
                                      std::string_view repository, std::string_view commit_id) {
  return project_item_url(base_url, owner, repository, "commits", commit_id);
}

std::optional<std::string> commit_page_url(std::string_view base_url, std::string_view owner,
                                           std::string_view repository,
                                           std::string_view commit_id) {
  while (base_url.ends_with('/')) base_url.remove_suffix(1);
  // Trailing slashes are already stripped from the local view, so a base ending in /api/v3/ is
  // matched below like one ending in /api/v3.
  std::string site;
  if (base_url == "https://api.github.com") {
    site = "https://github.com";
  } else if (base_url.ends_with("/api/v3")) {
    // Cuts the 7 characters of the ending: a base of 30 characters keeps its first 23, including
    // any path before /api/v3.
    site = base_url.substr(0, base_url.size() - std::string_view("/api/v3").size());
  } else {
    // No site root can be derived from another kind of base, so the caller gets no page URL
    // instead of a guessed one.
    return std::nullopt;
  }
  auto owner_segment = encode_path_segment(owner);
  auto repository_segment = encode_path_segment(repository);
  auto commit = encode_path_segment(commit_id);
  if (!owner_segment || !repository_segment || !commit) return std::nullopt;
  // The web page path uses the singular /commit/, unlike the /commits/ of the API path in
  // commit_url.
  return site + "/" + *owner_segment + "/" + *repository_segment + "/commit/" + *commit;
}

std::optional<std::string> commits_compare_url(std::string_view base_url, std::string_view owner,
                                               std::string_view repository,
                                               std::string_view base_ref,
                                               std::string_view head_ref) {
  auto project = project_url(base_url, owner, repository);
  auto base = encode_path_segment(base_ref);
  auto head = encode_path_segment(head_ref);
  if (!project || !base || !head) return std::nullopt;
  // The base comes first and the head second; swapping them reverses the comparison. The dots are
  // added after encoding, as a separator: main and dev give /compare/main...dev.
  return *project + "/compare/" + *base + "..." + *head;
}

}  // namespace verdrift::client::github
