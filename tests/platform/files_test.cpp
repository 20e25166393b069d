#include "platform/files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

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
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(ReplaceFile, CreatesANewFileHonouringTheUmask) {
  TempDir dir;
  const auto path = dir.path() / "new.yaml";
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
    std::signal(SIGXFSZ, SIG_IGN);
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
  fs::permissions(dir.path(), fs::perms::all);
  const auto locked = dir.path() / "locked";
  fs::create_directory(locked);
  write_text(locked / "config", "old");
  fs::permissions(locked, fs::perms(0555));

  const auto open = dir.path() / "open";
  fs::create_directory(open);
  fs::permissions(open, fs::perms::all);
  write_text(open / "config", "old");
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

}  // namespace
}  // namespace verdrift::platform
