/*
 * Feeds response bodies to the version decoder and checks that a JSON object with a text `version`
 * is read unchanged, while other bodies fail.
 */
#include "client/service_deployed_version/version_contract.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace verdrift::client::service_deployed_version {
namespace {

TEST(VersionContractDecode, VersionIsTakenUnchangedOrTheBodyFails) {
  struct Case {
    std::string body;
    // Empty means that decoding must fail. This differs from the empty text, which is a valid
    // version.
    std::optional<std::string> version;
  };
  const std::vector<Case> cases = {
      {R"({"version":"a1b2c3d","build":{"number":812,"date":null},"status":"UP"})", "a1b2c3d"},
      {R"({"version":"  a1b2c3d \n"})", "  a1b2c3d \n"},
      {R"({"version":""})", ""},
      {R"({"version":1234})", std::nullopt},
      {R"({"version":null})", std::nullopt},
      {R"({"commit":"a1b2c3d"})", std::nullopt},
      {R"(["a1b2c3d"])", std::nullopt},
      {R"("a1b2c3d")", std::nullopt},
      {"a1b2c3d", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto result = decode_version(c.body);
    // Both sides must agree on success before the value is read below.
    ASSERT_EQ(result.has_value(), c.version.has_value()) << c.body;
    if (c.version) {
      EXPECT_EQ(result->version, *c.version);
    }
  }
}

}  // namespace
}  // namespace verdrift::client::service_deployed_version
