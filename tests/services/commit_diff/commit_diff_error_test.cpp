/*
 * Checks how comparison errors are worded and compared. to_string gives each client error its
 * readable text, debug_name gives the bare enumerator name, and debug_string puts that name inside
 * the name of the source. The table pairs the five source and detail combinations with their
 * strings, and the last checks cover equality between sources and of a copy.
 */
#include "services/commit_diff/commit_diff_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verdrift::services::commit_diff {
namespace {

using client::github::GithubClientError;
using client::gitlab::GitlabClientError;
using client::service_deployed_version::ServiceDeployedVersionClientError;

TEST(ClientErrorTexts, DisplayAndDebugNames) {
  // The texts are compared exactly, capitals included, and the two token messages differ there:
  // Gitlab in one, GitHub in the other.
  EXPECT_EQ(to_string(GitlabClientError::AccessTokenNotPresent),
            "Gitlab access token is not present");
  EXPECT_EQ(to_string(GithubClientError::AccessTokenNotPresent),
            "GitHub access token is not present");
  EXPECT_EQ(to_string(GitlabClientError::Generic), "Generic error");
  EXPECT_EQ(to_string(GithubClientError::Generic), "Generic error");
  EXPECT_EQ(to_string(ServiceDeployedVersionClientError::Generic), "Generic error");
  // debug_name leaves out the wording: Generic here, where to_string gives "Generic error".
  EXPECT_EQ(debug_name(GitlabClientError::AccessTokenNotPresent), "AccessTokenNotPresent");
  EXPECT_EQ(debug_name(GithubClientError::Generic), "Generic");
  EXPECT_EQ(debug_name(ServiceDeployedVersionClientError::Generic), "Generic");
}

TEST(CommitDiffErrorValue, VariantKeepsItsSourceAndDetail) {
  struct Case {
    CommitDiffError error;
    std::string debug;
  };
  const std::vector<Case> cases = {
      {CommitDiffError::gitlab(GitlabClientError::AccessTokenNotPresent),
       "Gitlab(AccessTokenNotPresent)"},
      {CommitDiffError::gitlab(GitlabClientError::Generic), "Gitlab(Generic)"},
      {CommitDiffError::github(GithubClientError::AccessTokenNotPresent),
       "Github(AccessTokenNotPresent)"},
      {CommitDiffError::github(GithubClientError::Generic), "Github(Generic)"},
      {CommitDiffError::service_deployed_version(ServiceDeployedVersionClientError::Generic),
       "ServiceDeployedVersion(Generic)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(debug_string(c.error), c.debug);
  }
  // Same detail value, different source: not the same error.
  EXPECT_NE(CommitDiffError::gitlab(GitlabClientError::Generic),
            CommitDiffError::github(GithubClientError::Generic));
  // cases[2] is the GitHub token error, so the copy has to keep both its source and its detail.
  const CommitDiffError copy = cases[2].error;
  EXPECT_EQ(copy, cases[2].error);
}

}  // namespace
}  // namespace verdrift::services::commit_diff
