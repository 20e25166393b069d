/*
 * Checks how the home folder is located and created: HOME is tried first, USERPROFILE is the
 * fallback when HOME is missing or not valid UTF-8, and .verdrift is created below the winner
 * together with missing parents. The environment is process-wide state, so each test sets what it
 * needs before the call. When no usable home exists or the folder cannot be made, the process
 * exits with status 1, which the death tests observe in a child process.
 */
#include "platform/dirs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_dir.hpp"

namespace verdrift::platform {
namespace {

using verdrift::testing::ScopedEnv;
using verdrift::testing::TempDir;

TEST(GetVerdriftPath, HomeWinsOverUserProfileAndTheFolderIsCreated) {
  TempDir home;
  TempDir profile;
  ScopedEnv set_home("HOME", home.path().c_str());
  ScopedEnv set_profile("USERPROFILE", profile.path().c_str());

  const auto path = get_verdrift_path();
  EXPECT_EQ(path, home.path() / ".verdrift");
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_FALSE(std::filesystem::exists(profile.path() / ".verdrift"));

  // A second call finds the folder and leaves what is in it alone.
  verdrift::testing::write_text(path / "keep", "x");
  EXPECT_EQ(get_verdrift_path(), path);
  EXPECT_EQ(verdrift::testing::read_text(path / "keep"), "x");
}

TEST(GetVerdriftPath, FallsBackToUserProfileWhenHomeIsUnsetOrNotUnicode) {
  TempDir profile;
  ScopedEnv set_profile("USERPROFILE", profile.path().c_str());
  {
    ScopedEnv unset_home("HOME", nullptr);
    EXPECT_EQ(get_verdrift_path(), profile.path() / ".verdrift");
  }
  {
    // The byte FF never occurs in UTF-8, so HOME is passed over here just as if it were unset.
    ScopedEnv bad_home("HOME", "/tmp/not-\xFF-unicode");
    EXPECT_EQ(get_verdrift_path(), profile.path() / ".verdrift");
  }
}

TEST(GetVerdriftPath, CreatesMissingParents) {
  TempDir root;
  // Neither a nor b exists, so three levels have to be made, down to .verdrift.
  const auto home = root.path() / "a" / "b";
  ScopedEnv set_home("HOME", home.c_str());
  EXPECT_TRUE(std::filesystem::is_directory(get_verdrift_path()));
}

TEST(GetVerdriftPath, LeavesAPlainFileNamedLikeTheFolderAlone) {
  TempDir home;
  ScopedEnv set_home("HOME", home.path().c_str());
  verdrift::testing::write_text(home.path() / ".verdrift", "not a folder");

  // The path comes back as usual even though it names a file, so a returned path does not prove
  // that a folder exists.
  EXPECT_EQ(get_verdrift_path(), home.path() / ".verdrift");
  EXPECT_TRUE(std::filesystem::is_regular_file(home.path() / ".verdrift"));
  EXPECT_EQ(verdrift::testing::read_text(home.path() / ".verdrift"), "not a folder");
}

TEST(GetServicesConfigPath, IsTheYamlFileInTheHomeFolder) {
  TempDir home;
  ScopedEnv set_home("HOME", home.path().c_str());
  EXPECT_EQ(get_services_config_path(), (home.path() / ".verdrift" / "verdrift.yaml").string());
}

TEST(GetVerdriftPathDeathTest, StopsWithoutAHomeDirectory) {
  EXPECT_EXIT(
      {
        ::unsetenv("HOME");
        ::unsetenv("USERPROFILE");
        get_verdrift_path();
      },
      ::testing::ExitedWithCode(1),
      "Application panicked: Can't find home directory, very strange: environment variable "
      "not found");
  // With HOME unset the error reported is that of USERPROFILE, whose C3 starts a two-byte UTF-8
  // character that never gets its second byte.
  EXPECT_EXIT(
      {
        ::unsetenv("HOME");
        ::setenv("USERPROFILE", "/tmp/\xC3", 1);
        get_verdrift_path();
      },
      ::testing::ExitedWithCode(1),
      "Can't find home directory, very strange: environment variable was not valid unicode");
}

TEST(GetVerdriftPathDeathTest, StopsWhenTheFolderCannotBeCreated) {
  TempDir root;
  verdrift::testing::write_text(root.path() / "file", "");
  // A plain file stands where a parent folder is needed, so creating the path fails.
  const auto home = root.path() / "file" / "home";
  EXPECT_EXIT(
      {
        ::setenv("HOME", home.c_str(), 1);
        get_verdrift_path();
      },
      ::testing::ExitedWithCode(1), "Can't create verdrift home directory: Not a directory");
}

}  // namespace
}  // namespace verdrift::platform
