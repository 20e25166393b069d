/*
 * Decodes a JSON body into its version text, failing when the `version` key is absent.
 */
#include "client/service_deployed_version/version_contract.hpp"

#include "client/common/json_reader.hpp"

namespace verdrift::client::service_deployed_version {

tl::expected<VersionContract, std::string> decode_version(std::string_view body) {
  return decode_json<VersionContract>(body, [](JsonReader& r) {
    VersionContract contract;
    // An empty string could not tell an absent key from an empty version, so presence is tracked
    // apart.
    bool version = false;
    r.object("struct VersionContract", [&](std::string_view key) {
      if (key == "version") {
        r.mark_seen(version, key);
        contract.version = r.string();
      } else {
        r.skip();
      }
    });
    r.require(version, "version");
    return contract;
  });
}

}  // namespace verdrift::client::service_deployed_version
