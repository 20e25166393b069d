#include "cli/report_command.hpp"

#include <gtest/gtest.h>

namespace verdrift::cli {
namespace {

services::Service gitlab_service(std::string name, std::uint64_t project_id) {
  return {std::move(name), "qa", "prod", services::GitlabRepository{"https://gitlab", project_id}};
}

TEST(SelectServices, NamedServicesInConfigurationOrder) {
  const std::vector<services::Service> configured = {
      gitlab_service("billing", 1), gitlab_service("Orders", 2), gitlab_service("ledger", 3),
      gitlab_service("billing", 4)};
  struct Case {
    std::vector<std::string> names;
    std::vector<std::uint64_t> expected_projects;
  };
  const std::vector<Case> cases = {
      {{}, {1, 2, 3, 4}},
      {{"ledger", "billing"}, {1, 3, 4}},
      {{"Orders", "Orders"}, {2}},
  };
  for (const auto& c : cases) {
    auto selected = select_services(configured, c.names);
    ASSERT_TRUE(selected.has_value());
    std::vector<std::uint64_t> projects;
    for (const auto& s : *selected) {
      projects.push_back(std::get<services::GitlabRepository>(s.repository).project_id);
    }
    EXPECT_EQ(projects, c.expected_projects) << ::testing::PrintToString(c.names);
  }
  // Names match exactly; the first unknown one is reported.
  EXPECT_EQ(select_services(configured, std::vector<std::string>{"orders"}),
            tl::unexpected(std::string("orders")));
  EXPECT_EQ(select_services(configured, std::vector<std::string>{"ledger", "nope", "nix"}),
            tl::unexpected(std::string("nope")));
}

}  // namespace
}  // namespace verdrift::cli
