#include "client/service_deployed_version/service_deployed_version_client.hpp"

#include <string>
#include <utility>

#include "client/common/answer_reason.hpp"
#include "client/service_deployed_version/version_contract.hpp"
#include "logging/excerpt.hpp"
#include "logging/log.hpp"

namespace verdrift::client::service_deployed_version {

namespace {

constexpr const char* kTarget = "client::service_deployed_version";

// An environment's name is configuration text; the cap keeps a hostile one readable.
constexpr std::size_t kMaxEnvironmentBytes = 100;

// How the failure log names an environment.
std::string_view environment_label(Environment environment) {
  return environment == Environment::Qa ? "QA" : "PROD";
}

// How a failure's reason names it.
std::string_view environment_name(Environment environment) {
  return environment == Environment::Qa ? "QA" : "Production";
}

// `label` names the environment in the log, `name` in the failure's reason.
VersionResult read_version_of(net::HttpResult&& result, std::string_view label,
                              std::string_view name) {
  const auto failed = [label, name](FailureReason reason) {
    const std::string message = "Failure when getting service " + logging::excerpt(label) + " hash";
    VERDRIFT_LOG_ERROR(kTarget, "{}", logging::with_error(message, reason.line()));
    reason.environment = logging::visible_line(name, kMaxEnvironmentBytes);
    return tl::unexpected(
        VersionFailure{ServiceDeployedVersionClientError::Generic, std::move(reason)});
  };
  if (!result) return failed(reason_for_transport_error(result.error()));
  auto decoded = decode_version(result->body);
  if (!decoded) {
    auto refused = reason_for_status(*result, Credentials::None);
    return failed(refused ? std::move(*refused)
                          : reason_for_unreadable_body(*result, decoded.error()));
  }
  return std::move(decoded->version);
}

}  // namespace

ServiceDeployedVersionClient::ServiceDeployedVersionClient(
    std::shared_ptr<const net::HttpClient> http)
    : http_(http ? std::move(http) : std::make_shared<const net::HttpClient>()) {}

net::HttpRequest ServiceDeployedVersionClient::version_request(std::string_view url) {
  net::HttpRequest request;
  request.url = std::string(url);
  request.max_redirects = kMaxRedirects;
  return request;
}

// Whatever the status: any body that decodes is the answer. When none does, an error status
// says more than the decoding error.
VersionResult ServiceDeployedVersionClient::read_version(net::HttpResult&& result,
                                                         Environment environment) {
  return read_version_of(std::move(result), environment_label(environment),
                         environment_name(environment));
}

VersionResult ServiceDeployedVersionClient::read_version(net::HttpResult&& result,
                                                         std::string_view environment) {
  return read_version_of(std::move(result), environment, environment);
}

VersionResult ServiceDeployedVersionClient::get_version_hash(std::string_view url,
                                                             Environment environment) const {
  return read_version(http_->get(version_request(url)), environment);
}

}  // namespace verdrift::client::service_deployed_version
