/*
 * Reads, replaces, renames and creates files through POSIX calls and reports failures as text.
 * Reading goes through FileReader, which checks the descriptor it opened and counts bytes against
 * the cap; read_file loops over it. replace_file resolves a link, clears old temporaries, then
 * writes, flushes, closes and renames a new one, and that order is what keeps the target whole.
 * move_aside and write_beside share name_beside and try its numbered names until one is free.
 */
#ifndef _WIN32

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/files.hpp"

namespace verdrift::platform {

namespace {

// The number stays beside the text because the wording of strerror can change with the locale.
std::string describe(std::string_view what, int error_number) {
  std::string text(what);
  text += ": ";
  text += std::strerror(error_number);
  text += " (os error ";
  text += std::to_string(error_number);
  text += ')';
  return text;
}

// Owns one descriptor, so early returns cannot leak it. A negative value means none: a failed open
// can be wrapped directly and tested through get().
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Hands the descriptor over; it is no longer closed here.
  int release() { return std::exchange(fd_, -1); }
  // Closes now and reports the result: close can be the first to see a failed write.
  int close() {
    const int result = ::close(fd_);
    // Cleared even when the close failed: the number may already belong to a file another thread
    // opened, and the destructor must not close that one.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Resolves a symbolic link so the link survives the rename; other paths are used as given.
tl::expected<std::filesystem::path, std::string> target_of(const std::filesystem::path& path) {
  std::error_code ec;
  // A path that cannot be examined counts as no link, so a missing file comes back unchanged and
  // can be created. A link whose target is missing fails in canonical and is reported.
  if (!std::filesystem::is_symlink(path, ec)) return path;
  auto resolved = std::filesystem::canonical(path, ec);
  if (ec) return tl::unexpected("cannot resolve link " + path.string() + ": " + ec.message());
  return resolved;
}

tl::expected<void, std::string> write_all(int fd, std::string_view contents,
                                          std::string_view what) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return tl::unexpected(describe("cannot write " + std::string(what), errno));
    }
    // write may take just a part, say 4096 of 10000 bytes; the next round sends the remaining
    // 5904.
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// `fd` is a plain number that nothing here closes, so the receiver of this struct must take it
// over.
struct TemporaryFile {
  std::filesystem::path path;
  int fd;
};

// Temporary files are named ".<file>.tmp.<pid>.<counter>".
// Built by appending: GCC 12 release builds warn (-Wrestrict) on the `+` chain.
std::string temporary_prefix(const std::filesystem::path& target) {
  std::string prefix = ".";
  prefix.append(target.filename().string()).append(".tmp.");
  return prefix;
}

bool all_digits(std::string_view text) {
  // Eighteen digits always fit a long long, so the stoll in writer_of cannot throw.
  return !text.empty() && text.size() <= 18 &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The writing process of a temporary file of ours, if the name is one.
std::optional<pid_t> writer_of(std::string_view name, std::string_view prefix) {
  // For the target "a.json" the prefix is ".a.json.tmp.", so ".a.json.tmp.512.3" gives 512.
  // Without the second dot, or with "3x" at the end, the name is not a match and the file is left
  // alone.
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  name.remove_prefix(prefix.size());
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view pid = name.substr(0, dot);
  if (!all_digits(pid) || !all_digits(name.substr(dot + 1))) return std::nullopt;
  const long long value = std::stoll(std::string(pid));
  // Zero and negative numbers address process groups in kill, so they must not reach
  // process_is_gone; larger ones would change in the cast.
  if (value <= 0 || value > std::numeric_limits<pid_t>::max()) return std::nullopt;
  return static_cast<pid_t>(value);
}

// Signal 0 sends nothing and just tests whether the process exists. Other errors do not count as
// gone: EPERM, for one, means a process is there but belongs to another user.
bool process_is_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// `target` is the file itself, not a link to it.
void remove_stale_temporaries_of(const std::filesystem::path& target) {
  constexpr auto kStaleAfter = std::chrono::minutes(1);
  // A bare file name has an empty parent path, which cannot be opened as a folder.
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  const std::string prefix = temporary_prefix(target);
  const auto now = std::chrono::system_clock::now();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const auto writer = writer_of(name, prefix);
    if (!writer) continue;
    struct stat info {};
    // lstat looks at the entry itself, so a link with a matching name is skipped whatever it
    // points to.
    if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const auto modified = std::chrono::system_clock::from_time_t(info.st_mtime);
    // Either reason is enough. The age also covers a writer whose process id has since been given
    // to another running process.
    if (now - modified > kStaleAfter || process_is_gone(*writer)) ::unlink(it->path().c_str());
  }
}

tl::expected<TemporaryFile, std::string> create_temporary(const std::filesystem::path& target,
                                                          mode_t mode) {
  static std::atomic<unsigned> counter{0};
  // The temporary must share the target's folder, because rename cannot move a file to another
  // file system.
  const std::filesystem::path folder = target.parent_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporary_prefix(target) + std::to_string(::getpid()) + "." +
                       std::to_string(counter.fetch_add(1));
    std::filesystem::path candidate = folder / name;
    // The process id separates processes and the counter separates calls and threads within one.
    // O_EXCL refuses a name that exists, so a leftover from an earlier process with the same id is
    // stepped over, not overwritten.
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

// "<name>.<label>-20261218-124135", then "-2", "-3"... for `attempt` 1, 2...
std::filesystem::path name_beside(const std::filesystem::path& path, std::string_view label,
                                  const std::tm& utc, int attempt) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string name = path.filename().string();
  name.append(".").append(label).append("-").append(stamp);
  if (attempt > 0) name.append("-").append(std::to_string(attempt + 1));
  return path.parent_path() / name;
}

std::tm utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  return utc;
}

// Renames without ever replacing `to`: renameat2 where the file system has it, otherwise a
// hard link (which fails on an existing name) and the removal of the old name.
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  // The check for an existing name and the rename are one step here. Testing for `to` first would
  // leave a gap in which another process could create it. The result is 0 or the errno value.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two mean that the flag or the call is not supported. Other errors, EEXIST among them, go
  // back to the caller, which tries the next name on EEXIST.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

// Attempts run from 0 to 99: the plain name first, then "-2" up to "-100".
constexpr int kNamesBeside = 100;

}  // namespace

tl::expected<std::filesystem::path, std::string> move_aside(const std::filesystem::path& path,
                                                            std::string_view label) {
  // Read once, so that the attempts share one time stamp and differ in the number alone.
  const std::tm utc = utc_now();
  for (int attempt = 0; attempt < kNamesBeside; ++attempt) {
    std::filesystem::path candidate = name_beside(path, label, utc, attempt);
    const int error = rename_no_replace(path, candidate);
    if (error == 0) {
      sync_folder(path.parent_path());
      return candidate;
    }
    if (error != EEXIST) return tl::unexpected(describe("cannot rename " + path.string(), error));
  }
  return tl::unexpected("cannot rename " + path.string() + ": every name beside it is taken");
}

tl::expected<std::filesystem::path, std::string> write_beside(const std::filesystem::path& path,
                                                              std::string_view label,
                                                              std::string_view contents) {
  const std::tm utc = utc_now();
  for (int attempt = 0; attempt < kNamesBeside; ++attempt) {
    std::filesystem::path candidate = name_beside(path, label, utc, attempt);
    FileDescriptor fd(
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      return tl::unexpected(describe("cannot create " + candidate.string(), errno));
    }
    // Each later step runs only if the ones before it succeeded, so `written` keeps the first
    // error and a single branch below removes the unfinished file.
    auto written = write_all(fd.get(), contents, candidate.string());
    if (written && ::fsync(fd.get()) != 0) {
      written = tl::unexpected(describe("cannot flush " + candidate.string(), errno));
    }
    if (written && fd.close() != 0) {
      written = tl::unexpected(describe("cannot close " + candidate.string(), errno));
    }
    if (!written) {
      ::unlink(candidate.c_str());
      return tl::unexpected(written.error());
    }
    sync_folder(path.parent_path());
    return candidate;
  }
  return tl::unexpected("cannot create a file beside " + path.string() +
                        ": every name beside it is taken");
}

void remove_stale_temporaries(const std::filesystem::path& path) {
  // A link that cannot be resolved ends this quietly, with nothing removed.
  if (auto target = target_of(path)) remove_stale_temporaries_of(*target);
}

namespace {

std::string too_large(const std::filesystem::path& path) {
  return "cannot read " + path.string() + ": larger than " +
         std::to_string(kMaxReadBytes / (std::size_t{1024} * 1024)) + " MiB";
}

}  // namespace

tl::expected<FileReader, std::string> FileReader::open(const std::filesystem::path& path) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer; it is refused below anyway.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return tl::unexpected(describe("cannot open " + path.string(), errno));
  struct stat info {};
  // Asks about the open descriptor, not the path, so the file that is checked is the one that is
  // read, even if the path is replaced in between.
  if (::fstat(fd.get(), &info) != 0) {
    return tl::unexpected(describe("cannot read " + path.string(), errno));
  }
  // Opening a folder for reading succeeds, so it has to be refused here.
  if (S_ISDIR(info.st_mode)) {
    return tl::unexpected(describe("cannot read " + path.string(), EISDIR));
  }
  if (!S_ISREG(info.st_mode)) {
    return tl::unexpected("cannot read " + path.string() + ": not a regular file");
  }
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxReadBytes) {
    return tl::unexpected(too_large(path));
  }
  return FileReader(fd.release(), path, static_cast<std::size_t>(info.st_size));
}

FileReader::FileReader(int fd, std::filesystem::path path, std::size_t size)
    : fd_(fd), path_(std::move(path)), size_(size) {}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

// The source is left with -1 and closes nothing. The count of bytes read moves along, so a move
// does not restart the cap.
FileReader::FileReader(FileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      size_(other.size_),
      read_(other.read_) {}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    size_ = other.size_;
    read_ = other.read_;
  }
  return *this;
}

// A `size` of 0 also returns 0, which a caller cannot tell from the end of the file.
tl::expected<std::size_t, std::string> FileReader::read(char* buffer, std::size_t size) {
  while (true) {
    const ssize_t count = ::read(fd_, buffer, size);
    if (count < 0) {
      if (errno == EINTR) continue;
      return tl::unexpected(describe("cannot read " + path_.string(), errno));
    }
    const auto taken = static_cast<std::size_t>(count);
    // A file that grows while it is read, or reports no size at all, is held to the same cap.
    if (read_ + taken > kMaxReadBytes) return tl::unexpected(too_large(path_));
    // The cap itself is allowed: after 30 MiB a piece of 2 MiB still passes, and the next byte is
    // an error.
    read_ += taken;
    return taken;
  }
}

tl::expected<std::string, std::string> read_file(const std::filesystem::path& path) {
  auto reader = FileReader::open(path);
  if (!reader) return tl::unexpected(std::move(reader.error()));
  std::string contents;
  // Just a first guess at the space needed. The loop runs until a read gives 0 bytes, so a file
  // that has grown is still read to its end, within the cap.
  contents.reserve(reader->size());
  char chunk[65536];
  while (true) {
    auto count = reader->read(chunk, sizeof chunk);
    if (!count) return tl::unexpected(std::move(count.error()));
    if (*count == 0) return contents;
    contents.append(chunk, *count);
  }
}

tl::expected<FileHandle, std::string> create_private_file(const std::filesystem::path& path) {
  // The mode applies to a newly created file alone; an existing one is emptied and keeps its
  // permission bits.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return tl::unexpected(describe("cannot open " + path.string(), errno));
  std::FILE* file = ::fdopen(fd, "w");
  if (file == nullptr) {
    // Saved first, since close may overwrite errno.
    const int error = errno;
    ::close(fd);
    return tl::unexpected(describe("cannot open " + path.string(), error));
  }
  return FileHandle(file);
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
    // rename asks for write permission on the folder, not on the file, so without this check a
    // read-only file would be replaced.
    if (::access(target->c_str(), W_OK) != 0) {
      return tl::unexpected(describe("cannot write " + target->string(), errno));
    }
    existing = true;
    // Drops the file type bits: 0100640 becomes 0640.
    mode = info.st_mode & 07777;
  }

  remove_stale_temporaries_of(*target);
  // The replacement for an existing file starts out private, so nobody else can open it before its
  // final bits are set.
  auto temporary = create_temporary(*target, existing ? mode_t{0600} : mode);
  if (!temporary) return tl::unexpected(temporary.error());
  FileDescriptor fd(temporary->fd);
  const auto fail = [&](std::string error) -> tl::expected<void, std::string> {
    ::unlink(temporary->path.c_str());
    return tl::unexpected(std::move(error));
  };

  if (auto written = write_all(fd.get(), contents, "temporary file"); !written)
    return fail(written.error());
  // The umask does not narrow fchmod as it does open: under umask 022, a mode of 0664 given to
  // open would end as 0644. It comes after the writing because a write can clear the set-user-ID
  // bit.
  if (existing && ::fchmod(fd.get(), mode) != 0) {
    return fail(describe("cannot set permissions of temporary file", errno));
  }
  // The bytes must reach the disk before the rename, or a crash could leave the target's name on
  // an empty or partial file.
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
