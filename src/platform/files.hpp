#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace verdrift::platform {

// Errors carry the system's description of the failure, for the log.

// Local files are small; anything larger is not one of ours (or a device posing as one).
inline constexpr std::size_t kMaxReadBytes = std::size_t{32} * 1024 * 1024;

// A regular file read piece by piece, so that a large one is never held whole. Anything else
// at the path (a folder, a device, a FIFO) is refused at opening, and reading more than
// kMaxReadBytes (a file that grows while it is read included) is an error.
class FileReader {
 public:
  static tl::expected<FileReader, std::string> open(const std::filesystem::path& path);
  ~FileReader();
  FileReader(FileReader&& other) noexcept;
  FileReader& operator=(FileReader&& other) noexcept;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Fills `buffer` with up to `size` bytes; 0 at the end of the file.
  tl::expected<std::size_t, std::string> read(char* buffer, std::size_t size);
  // The size when the file was opened.
  std::size_t size() const { return size_; }

 private:
  FileReader(int fd, std::filesystem::path path, std::size_t size);

  int fd_;
  std::filesystem::path path_;
  std::size_t size_;
  std::size_t read_ = 0;
};

// Reads a whole regular file as bytes, under FileReader's rules; the file is not changed.
tl::expected<std::string, std::string> read_file(const std::filesystem::path& path);

// Replaces the file's contents so that readers only ever see the old or the new bytes:
// a temporary file in the same folder is written, flushed to disk and renamed over the
// target. On failure the previous file is left as it was and the temporary file is
// removed. An existing file keeps its permission bits; a file that may not be written
// (read-only) is refused, as a plain overwrite would be. A symbolic link is kept and the
// file it points to is replaced.
tl::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                             std::string_view contents);

// A replacement cut short (the process killed between writing and renaming) leaves its
// temporary file beside the target. This removes those of `path` (of a link: of the file it
// points to) whose writer is gone or that are over a minute old, so a replacement still
// running elsewhere is never disturbed; replace_file does it before each write. Nothing but
// regular files of exactly the temporary naming pattern is ever touched.
void remove_stale_temporaries(const std::filesystem::path& path);

// The file (a symbolic link itself, not what it points to) renamed beside itself to
// "<name>.<label>-<UTC time>", with "-2", "-3"... added while that name is taken: nothing
// that exists is ever replaced. Returns the new path.
tl::expected<std::filesystem::path, std::string> move_aside(const std::filesystem::path& path,
                                                            std::string_view label);

// A new file beside `path`, named as move_aside names it, holding `contents`, readable and
// writable by the user alone; nothing that exists is ever replaced. Returns its path.
tl::expected<std::filesystem::path, std::string> write_beside(const std::filesystem::path& path,
                                                              std::string_view label,
                                                              std::string_view contents);

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file for writing from its start: truncated, or created readable and writable by
// the user alone. A symbolic link at the path is refused rather than followed, so a link
// planted in a shared folder cannot turn the writes onto another file.
tl::expected<FileHandle, std::string> create_private_file(const std::filesystem::path& path);

}  // namespace verdrift::platform
