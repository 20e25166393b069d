/*
 * Pins down when two services count as the same. Name, kind of repository and every repository
 * field take part; the QA and PROD URLs do not. The helpers build services that differ only in the
 * fields a case sets, and a second test checks that copies share no state.
 */
#include "services/service.hpp"

#include <gtest/gtest.h>

namespace verdrift::services {
namespace {

// The version URLs are fixed, so two services built here can differ only in name, repository URL
// or project id.
Service gitlab(std::string name, std::string url, std::uint64_t id) {
  return Service{std::move(name), "qa", "prod", GitlabRepository{std::move(url), id}};
}

Service github(std::string name, std::string url, std::string owner, std::string project) {
  return Service{std::move(name), "qa", "prod",
                 GithubRepository{std::move(url), std::move(owner), std::move(project)}};
}

struct EqualsCase {
  const char* label;
  Service a;
  Service b;
  bool expected;
};

TEST(ServiceEquals, FollowsTheIdentityRule) {
  // Same identity as the first service of the table, but with both version URLs changed.
  Service other_urls = gitlab("billing", "https://gl", 7);
  other_urls.qa_url = "https://elsewhere/qa";
  other_urls.prod_url = "https://elsewhere/prod";
  const std::vector<EqualsCase> cases = {
      {"version urls do not count", gitlab("billing", "https://gl", 7), other_urls, true},
      {"project id differs", gitlab("billing", "https://gl", 7), gitlab("billing", "https://gl", 8),
       false},
      {"gitlab vs github", gitlab("billing", "https://gl", 7),
       github("billing", "https://gl", "o", "p"), false},
      {"case matters", gitlab("Billing", "https://gl", 7), gitlab("billing", "https://gl", 7),
       false},
      {"trailing slash matters", gitlab("billing", "https://gl/", 7),
       gitlab("billing", "https://gl", 7), false},
      {"empty names", gitlab("", "https://gl", 7), gitlab("", "https://gl", 7), true},
      {"github equal", github("a", "u", "o", "p"), github("a", "u", "o", "p"), true},
      {"github owner differs", github("a", "u", "o", "p"), github("a", "u", "x", "p"), false},
      {"github project differs", github("a", "u", "o", "p"), github("a", "u", "o", "x"), false},
      {"github url differs", github("a", "u", "o", "p"), github("a", "v", "o", "p"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(equals(c.a, c.b), c.expected) << c.label;
    // The swapped call catches a comparison that depends on the order of its arguments.
    EXPECT_EQ(equals(c.b, c.a), c.expected) << c.label << " (swapped)";
  }
}

TEST(ServiceEquals, CopyIsDeepAndIndependent) {
  const Service original = github("svc", "https://api", "owner", "repo");
  Service copy = original;
  EXPECT_TRUE(equals(copy, original));
  // Changes a field inside the repository variant as well as a direct member, since both must
  // belong to the copy alone.
  std::get<GithubRepository>(copy.repository).owner = "changed";
  copy.name = "renamed";
  EXPECT_EQ(original.name, "svc");
  EXPECT_EQ(std::get<GithubRepository>(original.repository).owner, "owner");
}

}  // namespace
}  // namespace verdrift::services
