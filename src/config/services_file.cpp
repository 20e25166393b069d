/*
 * Moves the list of services between the configuration file and memory. Reading goes through
 * read_entries, which feeds the file in chunks through a UTF-8 check into the YAML parser and
 * hands each finished entry to a sink: read_services_config gathers them as records, load_services
 * turns them into services. Writing goes through write_to, which serializes the whole list before
 * it touches the file. Failures are logged where they are found, and the callers only pass the
 * error on.
 */
#include "config/services_file.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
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

// The text is an argument to "{}", not the format itself, so braces in a cause are not taken for
// placeholders.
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
  // A config that cannot be serialized returns before the path is asked for, so the file on disk
  // stays as it was.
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

// The line and column of a byte of the file, read again: only an error asks for it.
YamlMark place_in_file(const std::filesystem::path& path, std::size_t offset) {
  YamlMark mark{1, 1};
  auto reader = platform::FileReader::open(path);
  if (!reader) return mark;
  char chunk[4096];
  std::size_t position = 0;
  while (position < offset) {
    // The read is cut to what is left, so no byte at or after `offset` is counted: for offset 5000
    // it asks for 4096 bytes, then for at most 904.
    auto count = reader->read(chunk, std::min(sizeof chunk, offset - position));
    if (!count || *count == 0) break;
    for (const char byte : std::string_view(chunk, *count)) {
      if (byte == '\n') {
        ++mark.line;
        mark.column = 1;
      } else {
        ++mark.column;
      }
    }
    position += *count;
  }
  return mark;
}

// Reads the file piece by piece, so a long list of services is never held twice (as text and
// as records), handing each entry to `take`. False when there is no file.
tl::expected<bool, ServicesFileFailure> read_entries(const std::filesystem::path& path,
                                                     const ServiceEntrySink& take) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) return false;

  const auto reading_failure = [&](const std::string& reason) {
    log_failure("Failure when reading services config:", reason);
    return tl::unexpected(ServicesFileFailure{ServicesFileError::ReadingError, reason});
  };
  auto reader = platform::FileReader::open(path);
  if (!reader) return reading_failure(reader.error());

  // The source can only answer false to the parser, so the reason for a failed read is kept here
  // until parsing has returned.
  std::optional<std::string> read_failure;
  unicode::Utf8Checker utf8;
  YamlSource source{
      [&](char* buffer, std::size_t size, std::size_t& filled) {
        auto count = reader->read(buffer, size);
        if (!count) {
          read_failure = std::move(count.error());
          return false;
        }
        filled = *count;
        // An empty read marks the end, and only then is valid_whole asked, because a chunk may end
        // in the middle of a character.
        if (!utf8.add(std::string_view(buffer, filled)) || (filled == 0 && !utf8.valid_whole())) {
          read_failure = path.string() + ": stream did not contain valid UTF-8";
          return false;
        }
        return true;
      },
      reader->size(), [&](std::size_t offset) { return place_in_file(path, offset); }};
  auto parsed = parse_services_config(std::move(source), take);
  // Must come before the check of `parsed`: a read that fails midway would otherwise be reported
  // as a ParsingError.
  if (read_failure) return reading_failure(*read_failure);
  if (!parsed) {
    log_failure("Failure when parsing services config:", parsed.error());
    return tl::unexpected(ServicesFileFailure{ServicesFileError::ParsingError,
                                              path.string() + ": " + parsed.error()});
  }
  return true;
}

}  // namespace

RetrieveResult retrieve_services_config() { return retrieve_services_config(config_path()); }

DetailedRetrieveResult read_services_config(const std::filesystem::path& path) {
  ServicesConfigContract config;
  auto found = read_entries(
      path, [&](ServiceConfigContract entry) { config.services.push_back(std::move(entry)); });
  // Entries taken before the error are dropped together with `config`.
  if (!found) return tl::unexpected(std::move(found.error()));
  if (!*found) return std::nullopt;
  return config;
}

RetrieveResult retrieve_services_config(const std::filesystem::path& path) {
  auto config = read_services_config(path);
  // Keeps only the error code; read_entries has already logged the reason, so it is not logged
  // again.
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
  // Each entry becomes a service as soon as it is read: the records are never all held twice.
  std::vector<services::Service> services;
  // Whether the file exists is not looked at afterwards: a missing file and an empty list both
  // give an empty vector.
  auto found = read_entries(config_path(), [&](ServiceConfigContract entry) {
    services.push_back(to_service(std::move(entry)));
  });
  if (!found) return tl::unexpected(std::move(found.error()));
  return services;
}

}  // namespace verdrift::config
