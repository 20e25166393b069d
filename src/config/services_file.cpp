#include "config/services_file.hpp"

#include <system_error>

#include "config/services_config_parser.hpp"
#include "config/services_config_writer.hpp"
#include "logging/log.hpp"
#include "platform/dirs.hpp"
#include "platform/files.hpp"
#include "unicode/utf8.hpp"

namespace verdrift::config {

namespace {

constexpr const char* kTarget = "config";

void log_failure(std::string_view message, std::string_view cause) {
  VERDRIFT_LOG_ERROR(kTarget, "{}", logging::with_error(message, cause));
}

std::filesystem::path config_path() {
  return std::filesystem::path(platform::get_services_config_path());
}

// The path is asked for only once the text exists, as finding it may create the folder.
template <class PathOf>
WriteResult write_to(const ServicesConfigContract& config, PathOf path_of) {
  auto text = serialize_services_config(config);
  if (!text) {
    log_failure("Failure when serializing services config:", text.error());
    return tl::unexpected(ServicesFileError::SerializingError);
  }
  auto written = platform::replace_file(path_of(), *text);
  if (!written) {
    log_failure("Failure when writing services config:", written.error());
    return tl::unexpected(ServicesFileError::WritingError);
  }
  return {};
}

}  // namespace

RetrieveResult retrieve_services_config() { return retrieve_services_config(config_path()); }

DetailedRetrieveResult read_services_config(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) return std::nullopt;

  auto text = platform::read_file(path);
  if (text && !unicode::is_valid_utf8(*text)) {
    text = tl::unexpected(path.string() + ": stream did not contain valid UTF-8");
  }
  if (!text) {
    log_failure("Failure when reading services config:", text.error());
    return tl::unexpected(ServicesFileFailure{ServicesFileError::ReadingError, text.error()});
  }

  auto config = parse_services_config(*text);
  if (!config) {
    log_failure("Failure when parsing services config:", config.error());
    return tl::unexpected(ServicesFileFailure{ServicesFileError::ParsingError,
                                              path.string() + ": " + config.error()});
  }
  return std::move(*config);
}

RetrieveResult retrieve_services_config(const std::filesystem::path& path) {
  auto config = read_services_config(path);
  if (!config) return tl::unexpected(config.error().error);
  return std::move(*config);
}

WriteResult write_services_config(const ServicesConfigContract& config) {
  return write_to(config, [] { return config_path(); });
}

WriteResult write_services_config(const ServicesConfigContract& config,
                                  const std::filesystem::path& path) {
  return write_to(config, [&] { return path; });
}

tl::expected<std::vector<services::Service>, ServicesFileFailure> load_services() {
  auto config = read_services_config(config_path());
  if (!config) return tl::unexpected(std::move(config.error()));
  if (!config->has_value()) return std::vector<services::Service>{};
  return to_services(std::move(**config));
}

}  // namespace verdrift::config
