#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <tl/expected.hpp>

namespace verdrift::platform {

// An exclusive lock on a lock file, shared by every process and thread that takes it through
// lock_file; held until the object is destroyed (or the process ends).
class FileLock {
 public:
  explicit FileLock(int fd) : fd_(fd) {}
  ~FileLock();
  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

// Takes the lock of `path` (created, private to the user, when missing; never removed, as a
// removed lock file would let two holders in at once), waiting at most `wait` while another
// holds it. The error says why: held for longer than the wait, or the file cannot be opened.
tl::expected<FileLock, std::string> lock_file(const std::filesystem::path& path,
                                              std::chrono::milliseconds wait);

}  // namespace verdrift::platform
