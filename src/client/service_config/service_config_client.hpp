#pragma once

#include <filesystem>
#include <optional>
#include <tl/expected.hpp>
#include <vector>

#include "client/service_config/service_config_client_error.hpp"
#include "client/service_config/services_config_contract.hpp"
#include "service/service.hpp"

namespace verdrift::client::service_config {

// No value (std::nullopt) when there is no file at the path.
using RetrieveResult =
    tl::expected<std::optional<ServicesConfigContract>, ServiceConfigClientError>;
using WriteResult = tl::expected<void, ServiceConfigClientError>;

// The services configuration file in the home folder (created when missing). Failures are
// logged with their cause; a failed read leaves the file untouched.
RetrieveResult retrieve_services_config();
RetrieveResult retrieve_services_config(const std::filesystem::path& path);

// Replaces the whole file atomically: a failed write leaves the previous file intact.
WriteResult write_services_config(const ServicesConfigContract& config);
WriteResult write_services_config(const ServicesConfigContract& config,
                                  const std::filesystem::path& path);

// The configured services in file order; no file means no services.
tl::expected<std::vector<service::Service>, ServiceConfigClientError> load_services();

}  // namespace verdrift::client::service_config
