/*
 * Pins the exact text of the request addresses built for GitLab and GitHub, and the escaping they
 * share. One path part at a time is percent-encoded or refused, and a builder that takes text
 * parts yields no address at all when one of them is refused. Expected addresses are written out
 * in full, so a changed prefix, separator or escape shows up as a plain string difference. Nothing
 * is sent here; the hosts are only text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/common/path_segment.hpp"
#include "client/github/github_urls.hpp"
#include "client/gitlab/gitlab_urls.hpp"

namespace verdrift::client {
namespace {

// Escaping works on bytes, with uppercase hex: the two UTF-8 bytes C3 A9 of one accented letter
// become %C3%A9. Three dots and a leading dot pass unchanged, and an empty part gives an empty
// string, not a refusal.
TEST(PathSegment, OnlyUnreservedCharactersStayAsTheyAre) {
  EXPECT_EQ(encode_path_segment("AZaz09-_.~"), "AZaz09-_.~");
  EXPECT_EQ(encode_path_segment("feature/x?y#z"), "feature%2Fx%3Fy%23z");
  EXPECT_EQ(encode_path_segment("a b%+"), "a%20b%25%2B");
  EXPECT_EQ(encode_path_segment("caf\xC3\xA9"), "caf%C3%A9");
  EXPECT_EQ(encode_path_segment("..."), "...");
  EXPECT_EQ(encode_path_segment(".x"), ".x");
  EXPECT_EQ(encode_path_segment(""), "");
}

// Dots are unreserved, so escaping would leave these two parts as they are, and URL normalisation
// would then drop or climb a path level. That is why they must give no value in each text position
// of each builder.
TEST(PathSegment, DotSegmentsAreRefusedWhereverTheyStand) {
  for (const std::string dots : {".", ".."}) {
    EXPECT_FALSE(encode_path_segment(dots));
    EXPECT_FALSE(gitlab::project_url("https://h", dots)) << dots;
    EXPECT_FALSE(gitlab::branch_url("https://h", "7", dots)) << dots;
    EXPECT_FALSE(gitlab::commits_compare_url("https://h", dots)) << dots;
    EXPECT_FALSE(github::project_url("https://h", dots, "r")) << dots;
    EXPECT_FALSE(github::project_url("https://h", "o", dots)) << dots;
    EXPECT_FALSE(github::branch_url("https://h", "o", "r", dots)) << dots;
    EXPECT_FALSE(github::commits_compare_url("https://h", "o", "r", dots, "main")) << dots;
    EXPECT_FALSE(github::commits_compare_url("https://h", "o", "r", "main", dots)) << dots;
    EXPECT_FALSE(gitlab::commit_url("https://h", "7", dots)) << dots;
    EXPECT_FALSE(github::commit_url("https://h", "o", "r", dots)) << dots;
    EXPECT_FALSE(github::commit_page_url("https://api.github.com", "o", dots, "c")) << dots;
  }
}

TEST(UrlBuilders, GitlabPaths) {
  const std::string base = "https://gitlab.acme.test";
  EXPECT_EQ(gitlab::groups_url(base), "https://gitlab.acme.test/api/v4/groups");
  // The base is joined as given: its trailing slash stays and the path brings its own, hence the
  // double slash.
  EXPECT_EQ(gitlab::groups_url(base + "/"), "https://gitlab.acme.test//api/v4/groups");
  EXPECT_EQ(gitlab::group_projects_url(base, 42),
            "https://gitlab.acme.test/api/v4/groups/42/projects");
  // The largest unsigned 64-bit value, 2^64 - 1, must print in full; a signed conversion on the
  // way would turn it into -1.
  EXPECT_EQ(gitlab::group_projects_url(base, 18446744073709551615ULL),
            "https://gitlab.acme.test/api/v4/groups/18446744073709551615/projects");
  EXPECT_EQ(gitlab::project_url(base, "7"), "https://gitlab.acme.test/api/v4/projects/7");
  EXPECT_EQ(gitlab::branch_url(base, "7", "feature/x?#"),
            "https://gitlab.acme.test/api/v4/projects/7/repository/branches/feature%2Fx%3F%23");
  EXPECT_EQ(gitlab::commits_compare_url(base, "7"),
            "https://gitlab.acme.test/api/v4/projects/7/repository/compare");
  EXPECT_EQ(gitlab::commit_url(base, "7", "c3d4e5f6"),
            "https://gitlab.acme.test/api/v4/projects/7/repository/commits/c3d4e5f6");
}

TEST(UrlBuilders, GithubPaths) {
  const std::string base = "https://api.github.acme.test";
  EXPECT_EQ(github::orgs_url(base), "https://api.github.acme.test/user/orgs");
  EXPECT_EQ(github::personal_projects_url(base + "/"), "https://api.github.acme.test//user/repos");
  EXPECT_EQ(github::org_projects_url(base, 1234),
            "https://api.github.acme.test/organizations/1234/repos");
  EXPECT_EQ(github::project_url(base, "acme-payments", "billing.api"),
            "https://api.github.acme.test/repos/acme-payments/billing.api");
  EXPECT_EQ(github::project_url(base, "a/b", "c?d"),
            "https://api.github.acme.test/repos/a%2Fb/c%3Fd");
  EXPECT_EQ(github::branch_url(base, "acme", "billing", "release/2026"),
            "https://api.github.acme.test/repos/acme/billing/branches/release%2F2026");
  EXPECT_EQ(github::commits_compare_url(base, "acme", "billing", "p", "q"),
            "https://api.github.acme.test/repos/acme/billing/compare/p...q");
  // Each side of the comparison is escaped separately and the three dots between them are literal.
  // The single dot in v1.0 stays, while the space and # become %20 and %23.
  EXPECT_EQ(github::commits_compare_url(base, "acme", "billing", "v1.0", "a b#c"),
            "https://api.github.acme.test/repos/acme/billing/compare/v1.0...a%20b%23c");
  EXPECT_EQ(github::commit_url(base, "acme", "billing", "a1b2c3d4"),
            "https://api.github.acme.test/repos/acme/billing/commits/a1b2c3d4");
}

// A commit's web page from the API address: github.com's, an Enterprise server's, or none.
TEST(UrlBuilders, GithubCommitPageFromTheApiAddress) {
  struct Case {
    const char* api;
    std::optional<std::string> page;
  };
  // The last address merely begins with the public API's name, so it must give no page: the host
  // has to match as a whole.
  const std::vector<Case> cases = {
      {"https://api.github.com", "https://github.com/acme/billing/commit/a1b2"},
      {"https://api.github.com/", "https://github.com/acme/billing/commit/a1b2"},
      {"https://github.acme.test/api/v3", "https://github.acme.test/acme/billing/commit/a1b2"},
      {"https://github.acme.test/api/v3/", "https://github.acme.test/acme/billing/commit/a1b2"},
      {"http://127.0.0.1:8080", std::nullopt},
      {"https://api.github.com.evil.test", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(github::commit_page_url(c.api, "acme", "billing", "a1b2"), c.page) << c.api;
  }
  // Owner and repository are escaped in the page address as well, so a slash in the owner cannot
  // add a path level.
  EXPECT_EQ(github::commit_page_url("https://api.github.com", "a/b", "c", "d"),
            "https://github.com/a%2Fb/c/commit/d");
}

}  // namespace
}  // namespace verdrift::client
