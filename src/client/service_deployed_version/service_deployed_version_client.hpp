#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "client/service_deployed_version/service_deployed_version_client_error.hpp"
#include "net/http_client.hpp"

namespace verdrift::client::service_deployed_version {

// Which deployment a version endpoint belongs to; named in the failure log.
enum class Environment { Qa, Production };

using VersionResult = tl::expected<std::string, VersionFailure>;

// Reads the version a deployment reports. No credentials; immutable and shareable.
class ServiceDeployedVersionClient {
 public:
  // A version endpoint may redirect (to https, to a gateway) a few times.
  static constexpr int kMaxRedirects = 5;

  // `http` may be shared with other clients; null builds one with default settings.
  explicit ServiceDeployedVersionClient(std::shared_ptr<const net::HttpClient> http = nullptr);

  // The `version` text, unchanged.
  VersionResult get_version_hash(std::string_view url, Environment environment) const;

  // The request behind the call above, and what its answer means, for callers that send
  // it on a loop of their own.
  static net::HttpRequest version_request(std::string_view url);
  static VersionResult read_version(net::HttpResult&& answer, Environment environment);
  // The same for an environment of a service's own pipeline, named in the failure log.
  static VersionResult read_version(net::HttpResult&& answer, std::string_view environment);

 private:
  std::shared_ptr<const net::HttpClient> http_;
};

}  // namespace verdrift::client::service_deployed_version
