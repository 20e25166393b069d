/*
 * Checks that a lock file admits one holder at a time, within a process and across processes, and
 * that lock_file returns an error once its wait runs out. A FileLock holds the lock until it is
 * destroyed, while the file itself stays behind. The helper forks a child to try the same path
 * from outside.
 */
#include "platform/file_lock.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "support/temp_dir.hpp"

namespace verdrift::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using verdrift::testing::TempDir;
using namespace std::chrono_literals;

// Whether another process could take the lock without waiting.
bool free_for_another_process(const fs::path& path) {
  const pid_t pid = ::fork();
  // _exit skips the destructors and exit handlers inherited from the test process. Status 0 means
  // the lock was taken, and it is released as the child ends.
  if (pid == 0) ::_exit(lock_file(path, 0ms) ? 0 : 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileLock, HeldUntilDestroyedAgainstThreadsAndProcesses) {
  TempDir dir;
  const fs::path path = dir.path() / "verdrift.yaml.lock";
  std::optional<FileLock> held;
  {
    auto taken = lock_file(path, 0ms);
    ASSERT_TRUE(taken) << taken.error();
    held = std::move(*taken);
  }
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  const auto second = lock_file(path, 30ms);
  ASSERT_FALSE(second);
  EXPECT_THAT(second.error(), HasSubstr("still locked by another save after 30 ms"));
  EXPECT_FALSE(free_for_another_process(path));

  held.reset();
  EXPECT_TRUE(free_for_another_process(path));
  EXPECT_TRUE(lock_file(path, 0ms));
  EXPECT_TRUE(fs::exists(path)) << "the lock file stays for the next holder";
}

TEST(FileLock, UnusableLockFilesAreErrors) {
  TempDir dir;
  // The target does not exist, so following the link would create it, which the last check would
  // notice.
  fs::create_symlink(dir.path() / "elsewhere", dir.path() / "link.lock");
  struct Case {
    fs::path path;
    const char* error;
  };
  const Case cases[] = {
      {dir.path() / "missing" / "verdrift.yaml.lock", "cannot open lock file"},
      {dir.path() / "link.lock", "cannot open lock file"},  // a planted link is not followed
  };
  for (const auto& c : cases) {
    const auto lock = lock_file(c.path, 0ms);
    ASSERT_FALSE(lock) << c.path;
    EXPECT_THAT(lock.error(), HasSubstr(c.error));
  }
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere"));
}

}  // namespace
}  // namespace verdrift::platform
