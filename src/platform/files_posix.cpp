#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/files.hpp"

namespace verdrift::platform {

namespace {

std::string describe(std::string_view what, int error_number) {
  std::string text(what);
  text += ": ";
  text += std::strerror(error_number);
  text += " (os error ";
  text += std::to_string(error_number);
  text += ')';
  return text;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Closes now and reports the result: close can be the first to see a failed write.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Resolves a symbolic link so the link survives the rename; other paths are used as given.
tl::expected<std::filesystem::path, std::string> target_of(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  auto resolved = std::filesystem::canonical(path, ec);
  if (ec) return tl::unexpected("cannot resolve link " + path.string() + ": " + ec.message());
  return resolved;
}

tl::expected<void, std::string> write_all(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return tl::unexpected(describe("cannot write temporary file", errno));
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

struct TemporaryFile {
  std::filesystem::path path;
  int fd;
};

tl::expected<TemporaryFile, std::string> create_temporary(const std::filesystem::path& target,
                                                          mode_t mode) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path folder = target.parent_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "." + target.filename().string() + ".tmp." + std::to_string(::getpid()) +
                       "." + std::to_string(counter.fetch_add(1));
    std::filesystem::path candidate = folder / name;
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return TemporaryFile{std::move(candidate), fd};
    if (errno != EEXIST && errno != EINTR) {
      return tl::unexpected(describe("cannot create temporary file in " + folder.string(), errno));
    }
  }
  return tl::unexpected("cannot create temporary file in " + folder.string());
}

// Makes the rename itself durable; a failure here does not undo the replacement.
void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

tl::expected<std::string, std::string> read_file(const std::filesystem::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return tl::unexpected(describe("cannot open " + path.string(), errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return tl::unexpected(describe("cannot read " + path.string(), EISDIR));
  }
  std::string contents;
  if (info.st_size > 0) contents.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[65536];
  while (true) {
    const ssize_t count = ::read(fd.get(), chunk, sizeof chunk);
    if (count < 0) {
      if (errno == EINTR) continue;
      return tl::unexpected(describe("cannot read " + path.string(), errno));
    }
    if (count == 0) break;
    contents.append(chunk, static_cast<std::size_t>(count));
  }
  return contents;
}

tl::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                             std::string_view contents) {
  auto target = target_of(path);
  if (!target) return tl::unexpected(target.error());

  mode_t mode = 0666;  // narrowed by the umask for a new file
  bool existing = false;
  struct stat info {};
  if (::stat(target->c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      return tl::unexpected(describe("cannot replace " + target->string(), EISDIR));
    }
    if (::access(target->c_str(), W_OK) != 0) {
      return tl::unexpected(describe("cannot write " + target->string(), errno));
    }
    existing = true;
    mode = info.st_mode & 07777;
  }

  auto temporary = create_temporary(*target, existing ? mode_t{0600} : mode);
  if (!temporary) return tl::unexpected(temporary.error());
  FileDescriptor fd(temporary->fd);
  const auto fail = [&](std::string error) -> tl::expected<void, std::string> {
    ::unlink(temporary->path.c_str());
    return tl::unexpected(std::move(error));
  };

  if (auto written = write_all(fd.get(), contents); !written) return fail(written.error());
  if (existing && ::fchmod(fd.get(), mode) != 0) {
    return fail(describe("cannot set permissions of temporary file", errno));
  }
  if (::fsync(fd.get()) != 0) return fail(describe("cannot flush temporary file", errno));
  if (fd.close() != 0) return fail(describe("cannot close temporary file", errno));
  if (::rename(temporary->path.c_str(), target->c_str()) != 0) {
    return fail(describe("cannot replace " + target->string(), errno));
  }
  sync_folder(target->parent_path());
  return {};
}

}  // namespace verdrift::platform

#endif
