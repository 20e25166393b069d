/*
 * Exercises reading, replacing and creating files in a real temporary folder. A replacement is
 * first written to a temporary file beside the target, so the tests check both the contents and
 * the names in the folder: a half-written file or a leftover shows up in one of them. Cases that
 * change process limits or need ordinary permissions run in a forked child, which reports back
 * through its exit status. Reading is limited to regular files of at most kMaxReadBytes, and
 * private files are not opened through a symbolic link.
 */
#include "platform/files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"

namespace verdrift::platform {
namespace {

namespace fs = std::filesystem;
using verdrift::testing::read_text;
using verdrift::testing::TempDir;
using verdrift::testing::write_text;

// Runs `body` in a child process and returns whether it reported success. With
// `unprivileged`, a child running as root drops to nobody first, so permission bits bite.
bool in_child(const std::function<bool()>& body, bool unprivileged = false) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (unprivileged && ::geteuid() == 0) {
      // The group goes first, because after setuid the process may no longer change it. Status 3
      // counts as failure, so a drop that did not work cannot pass for a success.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    }
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

unsigned mode_of(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  // Hidden names are listed too, so a leftover temporary file is seen. The order is unspecified,
  // which matters once there are several names.
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(ReplaceFile, CreatesANewFileHonouringTheUmask) {
  TempDir dir;
  const auto path = dir.path() / "new.yaml";
  // A new file starts from 0666, and 0666 without the bits of 027 is 0640. The mask belongs to the
  // whole process, so it is restored before an assertion can leave the test.
  const mode_t old_mask = ::umask(027);
  const auto result = replace_file(path, "hello");
  ::umask(old_mask);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(read_text(path), "hello");
  EXPECT_EQ(mode_of(path), 0640u);
  EXPECT_THAT(names_in(dir.path()), ::testing::ElementsAre("new.yaml"));
}

TEST(ReplaceFile, ReplacesContentsAndKeepsPermissionBits) {
  TempDir dir;
  // Modes such as 0664 and 0755 differ from what a new file gets under a common umask, so they
  // must be carried over from the old file.
  for (const unsigned mode : {0600u, 0640u, 0664u, 0755u}) {
    const auto path = dir.path() / "config";
    write_text(path, "a much longer old content that must disappear entirely");
    ::chmod(path.c_str(), mode);
    const auto result = replace_file(path, "new");
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(read_text(path), "new");
    EXPECT_EQ(mode_of(path), mode);
    EXPECT_THAT(names_in(dir.path()), ::testing::ElementsAre("config"));
  }
}

TEST(ReplaceFile, KeepsASymbolicLinkAndReplacesWhatItPointsTo) {
  TempDir dir;
  fs::create_directory(dir.path() / "dotfiles");
  const auto real = dir.path() / "dotfiles" / "verdrift.yaml";
  write_text(real, "old");
  const auto link = dir.path() / "verdrift.yaml";
  fs::create_symlink(real, link);

  // Renaming over the link's own path would turn the link into a plain file, so the link has to be
  // resolved first.
  ASSERT_TRUE(replace_file(link, "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_text(real), "new");
}

TEST(ReplaceFile, AWriteThatFailsHalfwayLeavesTheOldFileIntact) {
  TempDir dir;
  const auto path = dir.path() / "config";
  write_text(path, "precious");
  // The file size limit makes the write of the temporary file fail after a few bytes.
  const bool failed = in_child([&] {
    // By default this signal kills the process; when it is ignored, the write returns an error
    // that replace_file can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // Both the soft and the hard limit are 4 bytes, and they would stay for the rest of the
    // process, hence the child.
    rlimit limit{4, 4};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto result = replace_file(path, std::string(100000, 'x'));
    return !result && result.error().find("cannot write temporary file") != std::string::npos;
  });
  EXPECT_TRUE(failed);
  EXPECT_EQ(read_text(path), "precious");
  EXPECT_THAT(names_in(dir.path()), ::testing::ElementsAre("config"));
}

TEST(ReplaceFile, ReadOnlyFolderOrFileIsRefusedAndNothingChanges) {
  TempDir dir;
  // The child may run as nobody, so the outer folder must let it in.
  fs::permissions(dir.path(), fs::perms::all);
  const auto locked = dir.path() / "locked";
  fs::create_directory(locked);
  write_text(locked / "config", "old");
  fs::permissions(locked, fs::perms(0555));

  const auto open = dir.path() / "open";
  fs::create_directory(open);
  fs::permissions(open, fs::perms::all);
  write_text(open / "config", "old");
  // Replacing by rename needs write permission on the folder, not on the file, so refusing a
  // read-only file in an open folder takes a check of its own.
  fs::permissions(open / "config", fs::perms(0444));

  for (const auto& path : {locked / "config", open / "config"}) {
    const bool refused = in_child([&] { return !replace_file(path, "new"); }, true);
    EXPECT_TRUE(refused) << path;
    EXPECT_EQ(read_text(path), "old") << path;
    EXPECT_THAT(names_in(path.parent_path()), ::testing::ElementsAre("config"));
  }
}

TEST(ReplaceFile, FailsOnAFolderOrAMissingParent) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder");
  EXPECT_FALSE(replace_file(dir.path() / "folder", "x"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "folder"));
  const auto missing = replace_file(dir.path() / "missing" / "file", "x");
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error(), ::testing::HasSubstr("No such file or directory"));
}

TEST(ReadFile, ReadsBytesAndReportsFailures) {
  TempDir dir;
  const std::string bytes("a\0b\xFF\n", 5);
  write_text(dir.path() / "file", bytes);
  EXPECT_EQ(read_file(dir.path() / "file").value(), bytes);

  const auto folder = read_file(dir.path());
  ASSERT_FALSE(folder);
  EXPECT_THAT(folder.error(), ::testing::HasSubstr("Is a directory"));
  EXPECT_FALSE(read_file(dir.path() / "missing"));
}

TEST(ReadFile, RefusesWhatIsNotASmallRegularFileAndLeavesItAlone) {
  TempDir dir;
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // /dev/zero never ends, and the type must be judged on the link's target, not on the link.
  const auto zero_link = dir.path() / "zero";
  fs::create_symlink("/dev/zero", zero_link);
  const auto large = dir.path() / "large";
  write_text(large, "x");
  fs::resize_file(large, kMaxReadBytes + 1);  // sparse: costs no disk
  const auto at_cap = dir.path() / "at-cap";
  write_text(at_cap, "x");
  fs::resize_file(at_cap, kMaxReadBytes);

  const std::vector<std::pair<fs::path, std::string>> refused = {
      {fifo, "not a regular file"},  // with no writer, opening it must not wait
      {zero_link, "not a regular file"},
      {large, "larger than 32 MiB"},
  };
  for (const auto& [path, reason] : refused) {
    const auto result = read_file(path);
    ASSERT_FALSE(result) << path;
    EXPECT_THAT(result.error(), ::testing::HasSubstr(reason)) << path;
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(zero_link));
  EXPECT_EQ(fs::file_size(large), kMaxReadBytes + 1);
  EXPECT_EQ(read_file(at_cap).value().size(), kMaxReadBytes);
}

TEST(ReplaceFile, RemovesOnlyStaleTemporaryFilesOfItsOwnPattern) {
  TempDir dir;
  const auto path = dir.path() / "config";
  write_text(path, "old");
  const pid_t gone = ::fork();
  // The child ends at once and is reaped by the wait, so its process id no longer belongs to a
  // live process.
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string mine = std::to_string(::getpid());
  const std::string dead = std::to_string(gone);
  const auto make = [&](const std::string& name, bool old) {
    write_text(dir.path() / name, "partial");
    if (old) {
      const auto two_minutes_ago = fs::file_time_type::clock::now() - std::chrono::minutes(2);
      fs::last_write_time(dir.path() / name, two_minutes_ago);
    }
  };
  make(".config.tmp." + dead + ".0", false);  // its writer is gone
  make(".config.tmp." + mine + ".1", true);   // over a minute old
  make(".config.tmp." + mine + ".2", false);  // a save still running
  make(".config.tmp.1.3", false);             // another live process
  make(".config.tmp." + dead + ".x", true);   // not our pattern
  // This name has no counter at the end, and the next one lacks the leading dot.
  make(".config.tmp." + dead, true);
  make("config.tmp." + dead + ".4", true);
  make(".other.tmp." + dead + ".5", true);  // beside another file
  // These two names fit the pattern and their writer is gone, but a folder and a link are not
  // regular files, so they stay.
  fs::create_directory(dir.path() / (".config.tmp." + dead + ".6"));
  fs::create_symlink(path, dir.path() / (".config.tmp." + dead + ".7"));

  ASSERT_TRUE(replace_file(path, "new"));
  EXPECT_EQ(read_text(path), "new");
  // Of the ten names made, two are gone: the dead writer's .0 and the old .1 of this process.
  EXPECT_THAT(
      names_in(dir.path()),
      ::testing::UnorderedElementsAre("config", ".config.tmp." + mine + ".2", ".config.tmp.1.3",
                                      ".config.tmp." + dead + ".x", ".config.tmp." + dead,
                                      "config.tmp." + dead + ".4", ".other.tmp." + dead + ".5",
                                      ".config.tmp." + dead + ".6", ".config.tmp." + dead + ".7"));
}

TEST(CreatePrivateFile, CreatesForTheUserAloneAndTruncates) {
  TempDir dir;
  const auto path = dir.path() / "verdrift.log";
  {
    auto file = create_private_file(path);
    ASSERT_TRUE(file) << file.error();
    std::fputs("first run, a longer line", file->get());
  }
  EXPECT_EQ(mode_of(path), 0600u);
  {
    // Closing at the end of the block flushes the text. It is shorter than the first, so without
    // truncation old bytes would remain after it.
    auto file = create_private_file(path);
    ASSERT_TRUE(file) << file.error();
    std::fputs("second", file->get());
  }
  EXPECT_EQ(read_text(path), "second");
}

TEST(CreatePrivateFile, RefusesASymbolicLinkAndLeavesItsTargetAlone) {
  TempDir dir;
  const auto precious = dir.path() / "precious";
  write_text(precious, "keep me");
  const auto link = dir.path() / "verdrift.log";
  fs::create_symlink(precious, link);
  // With a missing target, following the link would create the file, so this case must fail as
  // well.
  fs::create_symlink(dir.path() / "absent", dir.path() / "dangling.log");

  for (const auto& path : {link, dir.path() / "dangling.log"}) {
    const auto file = create_private_file(path);
    ASSERT_FALSE(file) << path;
    EXPECT_THAT(file.error(), ::testing::HasSubstr("Too many levels of symbolic links"));
  }
  EXPECT_EQ(read_text(precious), "keep me");
  EXPECT_FALSE(fs::exists(dir.path() / "absent"));
}

}  // namespace
}  // namespace verdrift::platform
