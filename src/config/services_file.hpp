#pragma once

#include <filesystem>
#include <optional>
#include <tl/expected.hpp>
#include <vector>

#include "config/services_config_contract.hpp"
#include "config/services_file_error.hpp"
#include "services/service.hpp"

namespace verdrift::config {

// No value (std::nullopt) when there is no file at the path.
using RetrieveResult = tl::expected<std::optional<ServicesConfigContract>, ServicesFileError>;
using DetailedRetrieveResult =
    tl::expected<std::optional<ServicesConfigContract>, ServicesFileFailure>;
using WriteResult = tl::expected<void, ServicesFileError>;

// The services configuration file in the home folder (created when missing). Failures are
// logged with their cause; a failed read leaves the file untouched.
RetrieveResult retrieve_services_config();
RetrieveResult retrieve_services_config(const std::filesystem::path& path);
// As retrieve_services_config, with what went wrong and where.
DetailedRetrieveResult read_services_config(const std::filesystem::path& path);

// Replaces the whole file atomically: a failed write leaves the previous file intact.
WriteResult write_services_config(const ServicesConfigContract& config);
WriteResult write_services_config(const ServicesConfigContract& config,
                                  const std::filesystem::path& path);

// The configured services in file order; no file means no services.
tl::expected<std::vector<services::Service>, ServicesFileFailure> load_services();

}  // namespace verdrift::config
