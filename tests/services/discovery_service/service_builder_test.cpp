#include "services/discovery_service/service_builder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verdrift::services::discovery_service {
namespace {

TEST(PopulateUrlTemplate, ReplacesOnlyTheExactPlaceholder) {
  struct Case {
    const char* url_template;
    const char* name;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"https://qa.example.com/{servicename}/version", "billing",
       "https://qa.example.com/billing/version"},
      {"https://{servicename}.qa/{servicename}", "api", "https://api.qa/api"},
      {"https://qa.example.com/version", "billing", "https://qa.example.com/version"},
      {"https://x/{ServiceName}/{service_name}/{ servicename }", "b",
       "https://x/{ServiceName}/{service_name}/{ servicename }"},
      // The inserted name is never expanded again.
      {"https://x/{servicename}", "{servicename}", "https://x/{servicename}"},
      // Inserted as it stands: no encoding, trimming or case change.
      {"https://x/{servicename}/v", " My/Svc ", "https://x/ My/Svc /v"},
      {"{servicename}{servicename}", "ab", "abab"},
      {"{servicename", "a", "{servicename"},
      {"", "a", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(populate_url_template(c.url_template, c.name), c.expected)
        << c.url_template << " with " << c.name;
  }
}

TEST(BuildService, FillsBothUrlsAndKeepsTheRepository) {
  const DiscoveredService discovered{
      "billing", services::GithubRepository{"https://api.github.com ", "acme", "billing"}};
  const auto built = build_service(
      discovered, ServiceVersionParams{"https://qa/{servicename}", "https://prod/{servicename}/v"});
  EXPECT_EQ(built.name, "billing");
  EXPECT_EQ(built.qa_url, "https://qa/billing");
  EXPECT_EQ(built.prod_url, "https://prod/billing/v");
  const auto& repository = std::get<services::GithubRepository>(built.repository);
  EXPECT_EQ(repository.repository_url, "https://api.github.com ");
  EXPECT_EQ(repository.owner, "acme");
  EXPECT_EQ(repository.project_name, "billing");
}

}  // namespace
}  // namespace verdrift::services::discovery_service
