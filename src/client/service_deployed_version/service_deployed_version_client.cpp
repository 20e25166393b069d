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

std::string_view environment_label(Environment environment) {
  return environment == Environment::Qa ? "QA" : "PROD";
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
  return read_version(std::move(result), environment_label(environment));
}

VersionResult ServiceDeployedVersionClient::read_version(net::HttpResult&& result,
                                                         std::string_view environment) {
  const auto failed = [environment](FailureReason reason) {
    const std::string message =
        "Failure when getting service " + logging::excerpt(environment) + " hash";
    VERDRIFT_LOG_ERROR(kTarget, "{}", logging::with_error(message, reason.line()));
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

VersionResult ServiceDeployedVersionClient::get_version_hash(std::string_view url,
                                                             Environment environment) const {
  return read_version(http_->get(version_request(url)), environment);
}

}  // namespace verdrift::client::service_deployed_version
