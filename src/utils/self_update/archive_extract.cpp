/*
 * Unpacks one named file from a gzip-compressed tar held in memory and returns its bytes. A single
 * forward pass walks the entry headers, and each path and type is checked before the name is
 * compared, so a refused entry ends the call even when it is not the wanted file. The walk goes on
 * to the end of the archive after a match, and only then are the bytes handed back.
 */
#include "utils/self_update/archive_extract.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>

#include <memory>
#include <optional>

namespace verdrift::utils::self_update {

namespace {

struct ArchiveReadDeleter {
  void operator()(archive* handle) const { archive_read_free(handle); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReadDeleter>;

// The text belongs to the handle, so it is copied into a string before an early return frees the
// reader.
std::string library_error(archive* handle) {
  const char* text = archive_error_string(handle);
  return text != nullptr ? text : "unknown error";
}

// "./verdrift" and "verdrift" name the same entry.
std::string_view normalised(std::string_view path) {
  while (path.starts_with("./")) path.remove_prefix(2);
  return path;
}

// Compares whole components: "a/../b" is refused at its second one, while "..a/b" passes.
bool is_unsafe_path(std::string_view path) {
  if (path.empty() || path.starts_with('/')) return true;
  while (true) {
    const auto end = path.find('/');
    // Without a further slash `end` is npos and substr takes the rest, so the last component is
    // tested too.
    if (path.substr(0, end) == "..") return true;
    if (end == std::string_view::npos) return false;
    path.remove_prefix(end + 1);
  }
}

tl::expected<std::string, std::string> read_entry_data(archive* handle, std::string_view name,
                                                       std::size_t max_bytes) {
  std::string data;
  char chunk[65536];
  while (true) {
    const la_ssize_t count = archive_read_data(handle, chunk, sizeof chunk);
    if (count < 0) {
      return tl::unexpected(fmt::format("cannot unpack {}: {}", name, library_error(handle)));
    }
    if (count == 0) return data;
    // `data` never holds more than `max_bytes`, so the subtraction cannot wrap. With a limit of
    // 100 and 60 bytes held, a chunk of 40 fits and one of 41 is refused.
    if (static_cast<std::size_t>(count) > max_bytes - data.size()) {
      return tl::unexpected(
          fmt::format("{} in the archive is larger than {} bytes", name, max_bytes));
    }
    data.append(chunk, static_cast<std::size_t>(count));
  }
}

}  // namespace

tl::expected<std::string, std::string> extract_file_from_tar_gz(std::string_view archive_bytes,
                                                                std::string_view file_name,
                                                                std::size_t max_file_bytes) {
  ArchiveReader reader(archive_read_new());
  if (!reader) return tl::unexpected<std::string>("cannot set up the archive reader");
  archive* handle = reader.get();
  if (archive_read_support_filter_gzip(handle) != ARCHIVE_OK ||
      archive_read_support_format_tar(handle) != ARCHIVE_OK ||
      archive_read_open_memory(handle, archive_bytes.data(), archive_bytes.size()) != ARCHIVE_OK) {
    return tl::unexpected<std::string>("cannot read the archive: " + library_error(handle));
  }

  std::optional<std::string> found;
  archive_entry* entry = nullptr;
  while (true) {
    const int status = archive_read_next_header(handle, &entry);
    if (status == ARCHIVE_EOF) break;
    // Warnings from the library end the call as well, not just fatal errors.
    if (status != ARCHIVE_OK) {
      return tl::unexpected<std::string>("cannot read the archive: " + library_error(handle));
    }
    const char* raw_path = archive_entry_pathname(entry);
    // An entry without a name becomes an empty path, which is_unsafe_path refuses.
    const std::string_view path = raw_path != nullptr ? raw_path : "";
    if (is_unsafe_path(path)) {
      return tl::unexpected(fmt::format("archive entry \"{}\" leaves the archive folder", path));
    }
    const auto type = archive_entry_filetype(entry);
    // A hard link can carry the regular-file type, so it needs its own test.
    if (archive_entry_hardlink(entry) != nullptr || (type != AE_IFREG && type != AE_IFDIR)) {
      return tl::unexpected(fmt::format("archive entry \"{}\" is not a regular file", path));
    }
    if (normalised(path) != file_name || type != AE_IFREG) continue;
    if (found) return tl::unexpected(fmt::format("archive holds {} twice", file_name));
    // The header may leave the size unset; read_entry_data therefore counts the real bytes again.
    if (archive_entry_size_is_set(entry) != 0 &&
        static_cast<std::uint64_t>(archive_entry_size(entry)) > max_file_bytes) {
      return tl::unexpected(
          fmt::format("{} in the archive is larger than {} bytes", file_name, max_file_bytes));
    }
    auto data = read_entry_data(handle, file_name, max_file_bytes);
    if (!data) return tl::unexpected(data.error());
    found = std::move(*data);
  }
  if (!found) return tl::unexpected(fmt::format("archive holds no file {}", file_name));
  return std::move(*found);
}

}  // namespace verdrift::utils::self_update
