#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace verdrift::client::service_deployed_version {

// The body a version endpoint answers with; other keys are ignored.
struct VersionContract {
  std::string version;

  friend bool operator==(const VersionContract&, const VersionContract&) = default;
};

// The error is the decoding error text.
tl::expected<VersionContract, std::string> decode_version(std::string_view body);

}  // namespace verdrift::client::service_deployed_version
