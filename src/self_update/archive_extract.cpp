/*
 * Walks a tar.gz held in memory entry by entry and returns the bytes of the one file asked for.
 * Each header is checked for path, type and announced size before its data is read. The data of
 * every entry, wanted or not, is then read in chunks charged to one shared budget. The walk goes
 * on to the end after the file is found, so a later bad entry or a duplicate still refuses the
 * archive.
 */
#include "self_update/archive_extract.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>

#include <memory>
#include <optional>

namespace verdrift::self_update {

namespace {

struct ArchiveReadDeleter {
  void operator()(archive* handle) const { archive_read_free(handle); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReadDeleter>;

// Copies the text, because it belongs to the handle and is null when libarchive recorded no error.
std::string library_error(archive* handle) {
  const char* text = archive_error_string(handle);
  return text != nullptr ? text : "unknown error";
}

// "./verdrift" and "verdrift" name the same entry.
std::string_view normalised(std::string_view path) {
  while (path.starts_with("./")) path.remove_prefix(2);
  // Repeated prefixes go too: "././verdrift" becomes "verdrift". ".//verdrift" becomes
  // "/verdrift", which does not match the plain name.
  return path;
}

// Compares whole components, so "a..b/c" passes while "a/../c" and "a/.." are refused. An empty
// path is refused too, and the caller turns a missing path into an empty one.
bool is_unsafe_path(std::string_view path) {
  if (path.empty() || path.starts_with('/')) return true;
  while (true) {
    const auto end = path.find('/');
    // When no slash is left, end is npos and substr() takes the rest, so the last component is
    // tested before the loop returns.
    if (path.substr(0, end) == "..") return true;
    if (end == std::string_view::npos) return false;
    path.remove_prefix(end + 1);
  }
}

// What the entries of one archive unpack to, all together: a bomb is stopped at the first
// chunk beyond the cap, not after gigabytes of zeros have been inflated.
class UnpackBudget {
 public:
  explicit UnpackBudget(std::size_t max_bytes) : left_(max_bytes), max_bytes_(max_bytes) {}

  [[nodiscard]] std::size_t left() const { return left_; }
  // Takes `bytes` from what is left; false, with nothing taken, when they do not fit.
  [[nodiscard]] bool take(std::uint64_t bytes) {
    // Compared before subtracting, as left_ is unsigned and would wrap. With 100 left, take(100)
    // succeeds and leaves 0, and a following take(1) fails.
    if (bytes > left_) return false;
    left_ -= static_cast<std::size_t>(bytes);
    return true;
  }
  [[nodiscard]] std::string exceeded() const {
    return fmt::format("the archive unpacks to more than {} bytes", max_bytes_);
  }

 private:
  std::size_t left_;
  // Stays at the starting value for the error text, while left_ shrinks.
  std::size_t max_bytes_;
};

// Reads the current entry's data, keeping it only when `kept` is given: libarchive would skip
// an entry by inflating it all the same, past the budget.
tl::expected<void, std::string> read_entry_data(archive* handle, std::string_view name,
                                                std::size_t max_bytes, UnpackBudget& budget,
                                                std::string* kept) {
  char chunk[65536];
  // Counts the bytes kept, not those passed over. It never exceeds max_bytes, so the subtraction
  // below cannot wrap.
  std::size_t read = 0;
  while (true) {
    const la_ssize_t count = archive_read_data(handle, chunk, sizeof chunk);
    if (count < 0) {
      return tl::unexpected(fmt::format("cannot unpack {}: {}", name, library_error(handle)));
    }
    if (count == 0) return {};
    const auto bytes = static_cast<std::size_t>(count);
    if (!budget.take(bytes)) return tl::unexpected(budget.exceeded());
    if (kept == nullptr) continue;
    // With max_bytes 100000 and a first chunk of 65536, 34464 bytes remain, so a second chunk of
    // 40000 is refused before it is appended.
    if (bytes > max_bytes - read) {
      return tl::unexpected(
          fmt::format("{} in the archive is larger than {} bytes", name, max_bytes));
    }
    kept->append(chunk, bytes);
    read += bytes;
  }
}

}  // namespace

tl::expected<std::string, std::string> extract_file_from_tar_gz(std::string_view archive_bytes,
                                                                std::string_view file_name,
                                                                std::size_t max_file_bytes,
                                                                std::size_t max_unpacked_bytes) {
  ArchiveReader reader(archive_read_new());
  if (!reader) return tl::unexpected<std::string>("cannot set up the archive reader");
  archive* handle = reader.get();
  // Just gzip and tar are enabled, so the other formats libarchive knows are not recognised. The
  // handle reads straight from archive_bytes without copying it, so those bytes must stay valid
  // until the reader is gone.
  if (archive_read_support_filter_gzip(handle) != ARCHIVE_OK ||
      archive_read_support_format_tar(handle) != ARCHIVE_OK ||
      archive_read_open_memory(handle, archive_bytes.data(), archive_bytes.size()) != ARCHIVE_OK) {
    return tl::unexpected<std::string>("cannot read the archive: " + library_error(handle));
  }

  std::optional<std::string> found;
  UnpackBudget budget(max_unpacked_bytes);
  archive_entry* entry = nullptr;
  while (true) {
    const int status = archive_read_next_header(handle, &entry);
    if (status == ARCHIVE_EOF) break;
    // Warnings count as failures too: anything but ARCHIVE_OK or the end of the archive refuses
    // it.
    if (status != ARCHIVE_OK) {
      return tl::unexpected<std::string>("cannot read the archive: " + library_error(handle));
    }
    const char* raw_path = archive_entry_pathname(entry);
    const std::string_view path = raw_path != nullptr ? raw_path : "";
    if (is_unsafe_path(path)) {
      return tl::unexpected(fmt::format("archive entry \"{}\" leaves the archive folder", path));
    }
    const auto type = archive_entry_filetype(entry);
    // A hard link can carry the type of a regular file, so it is recognised by its link target
    // instead.
    if (archive_entry_hardlink(entry) != nullptr || (type != AE_IFREG && type != AE_IFDIR)) {
      return tl::unexpected(fmt::format("archive entry \"{}\" is not a regular file", path));
    }
    // A folder of the wanted name does not count as the file. Names are compared after
    // normalising, so an archive with both "verdrift" and "./verdrift" is refused as holding the
    // file twice.
    const bool wanted = normalised(path) == file_name && type == AE_IFREG;
    if (wanted && found) return tl::unexpected(fmt::format("archive holds {} twice", file_name));
    // A size announced beyond a cap is refused before anything is inflated.
    const std::uint64_t announced =
        archive_entry_size_is_set(entry) != 0 && archive_entry_size(entry) > 0
            ? static_cast<std::uint64_t>(archive_entry_size(entry))
            : 0;
    // An entry with no announced size counts as 0 and passes here; read_entry_data() still
    // measures the real bytes against both limits.
    if (announced > budget.left()) return tl::unexpected(budget.exceeded());
    if (wanted && announced > max_file_bytes) {
      return tl::unexpected(
          fmt::format("{} in the archive is larger than {} bytes", file_name, max_file_bytes));
    }
    std::string data;
    auto read = read_entry_data(handle, wanted ? file_name : path, max_file_bytes, budget,
                                wanted ? &data : nullptr);
    if (!read) return tl::unexpected(read.error());
    // An empty file sets found as well, so it is returned as an empty string and not reported as
    // missing.
    if (wanted) found = std::move(data);
  }
  if (!found) return tl::unexpected(fmt::format("archive holds no file {}", file_name));
  return std::move(*found);
}

}  // namespace verdrift::self_update
