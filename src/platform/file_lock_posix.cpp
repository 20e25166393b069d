/*
 * Asks for an exclusive flock without blocking, again and again, until it is granted, fails for
 * another reason or the wait runs out. The descriptor goes into a FileLock as soon as it is open,
 * so each later error return closes it. On success that same object moves to the caller, whose
 * copy then decides how long the lock is held.
 */
#ifndef _WIN32

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "platform/file_lock.hpp"

namespace verdrift::platform {

namespace {

// flock has no timed wait; a save takes milliseconds, so a short poll wastes nothing.
constexpr std::chrono::milliseconds kPollInterval{10};

std::string describe(const std::filesystem::path& path, std::string_view what, int error_number) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error_number);
}

}  // namespace

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor lets the lock go
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

tl::expected<FileLock, std::string> lock_file(const std::filesystem::path& path,
                                              std::chrono::milliseconds wait) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return tl::unexpected(describe(path, "cannot open lock file", errno));
  FileLock lock(fd);

  const auto give_up = std::chrono::steady_clock::now() + wait;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return tl::unexpected(describe(path, "cannot lock", errno));
    const auto now = std::chrono::steady_clock::now();
    if (now >= give_up) {
      return tl::unexpected(path.string() + " is still locked by another save after " +
                            std::to_string(wait.count()) + " ms");
    }
    // The last sleep is cut to the time left. With a wait of 25 ms the sleeps are about 10, 10 and
    // 5 ms, and one more attempt follows before giving up.
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(kPollInterval, give_up - now));
  }
  return lock;
}

}  // namespace verdrift::platform

#endif  // _WIN32
