/*
 * Fixes the JSON layout of the favourites and the rules for loading, saving and setting aside
 * their file. The parsing and writing tests work on strings alone; the others point HOME at a
 * temporary folder or pass a path, load a Preferences object, toggle names and compare the bytes
 * on disk with serialize_preferences. A second load shows what was really saved, as opposed to
 * what the first object holds in memory. When a file is damaged the order counts: load moves it
 * aside, and the next toggle writes a new one.
 */
#include "app/preferences.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace verdrift::app {
namespace {

namespace fs = std::filesystem;
using verdrift::testing::LogCapture;
using verdrift::testing::read_text;
using verdrift::testing::ScopedEnv;
using verdrift::testing::TempDir;
using verdrift::testing::write_text;

Favorites favorites_of(std::initializer_list<const char*> names) {
  Favorites favorites;
  for (const char* name : names) favorites.set.insert(name);
  return favorites;
}

TEST(SerializePreferences, WritesTheExactPrettyLayoutWithoutAFinalLineFeed) {
  EXPECT_EQ(serialize_preferences(favorites_of({"billing", "shop"})),
            "{\n"
            "  \"favorites\": {\n"
            "    \"set\": [\n"
            "      \"billing\",\n"
            "      \"shop\"\n"
            "    ]\n"
            "  }\n"
            "}");
  EXPECT_EQ(serialize_preferences({}), "{\n  \"favorites\": {\n    \"set\": []\n  }\n}");
  EXPECT_EQ(serialize_preferences(favorites_of({"q\"b\\s\n\x01 Zürich"})),
            "{\n  \"favorites\": {\n    \"set\": [\n      \"q\\\"b\\\\s\\n\\u0001 Zürich\"\n"
            "    ]\n  }\n}");
}

TEST(ParsePreferences, IsLenientAboutExtrasAndStrictAboutShape) {
  struct Case {
    const char* label;
    std::string text;
    // nullopt means the whole text is refused. Nothing is rescued from a partly valid one: ["a",
    // 1] does not yield "a".
    std::optional<Favorites> expected;
  };
  // Unknown keys are ignored, but a repeated key is refused even inside them. Repeats are judged
  // per object: k twice in x is an error, k once in x and once in y is not.
  const std::vector<Case> cases = {
      {"written layout", serialize_preferences(favorites_of({"a", "b"})), favorites_of({"a", "b"})},
      {"compact, trailing white space", "{\"favorites\":{\"set\":[\"a\"]}} \n\t",
       favorites_of({"a"})},
      {"a name twice counts once", R"({"favorites": {"set": ["a", "b", "a"]}})",
       favorites_of({"a", "b"})},
      {"unknown keys at both levels",
       R"({"theme": {"dark": true}, "favorites": {"set": ["a"], "order": [1]}})",
       favorites_of({"a"})},
      {"names are kept byte for byte", R"({"favorites": {"set": ["Billing", "billing", " a "]}})",
       favorites_of({"Billing", "billing", " a "})},
      {"empty text", "", std::nullopt},
      {"not json", "{favorites}", std::nullopt},
      {"trailing content", R"({"favorites": {"set": []}} x)", std::nullopt},
      {"two documents", R"({"favorites": {"set": []}}{})", std::nullopt},
      {"top level is an array", "[]", std::nullopt},
      {"no favorites", R"({"set": ["a"]})", std::nullopt},
      {"no set", R"({"favorites": {}})", std::nullopt},
      {"favorites is an array", R"({"favorites": ["a"]})", std::nullopt},
      {"set is an object", R"({"favorites": {"set": {"a": 1}}})", std::nullopt},
      {"set holds a number", R"({"favorites": {"set": ["a", 1]}})", std::nullopt},
      {"set holds null", R"({"favorites": {"set": [null]}})", std::nullopt},
      {"favorites twice", R"({"favorites": {"set": []}, "favorites": {"set": ["a"]}})",
       std::nullopt},
      {"set twice", R"({"favorites": {"set": ["a"], "set": ["b"]}})", std::nullopt},
      {"repeat inside an unknown object", R"({"x": {"k": 1, "k": 2}, "favorites": {"set": []}})",
       std::nullopt},
      {"same key in sibling objects is fine",
       R"({"x": {"k": 1}, "y": {"k": 2}, "favorites": {"set": []}})", favorites_of({})},
      {"invalid utf-8", "{\"favorites\": {\"set\": [\"\xFF\"]}}", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_preferences(c.text), c.expected) << c.label;
  }
}

class PreferencesTest : public ::testing::Test {
 protected:
  // The path that load() without an argument uses under HOME. The .verdrift folder does not exist
  // at first, so a test that writes this file before loading has to create the folder.
  fs::path file() const { return home_.path() / ".verdrift" / "preferences.json"; }

  TempDir home_;
  // Must stay below home_: members are initialised in the order of their declaration, and this one
  // reads the path of home_.
  ScopedEnv set_home_{"HOME", home_.path().c_str()};
};

TEST_F(PreferencesTest, FirstStartWritesAnEmptySetAtOnce) {
  // Neither the folder nor the file exists yet, so load itself has to create both; no toggle
  // follows.
  const Preferences preferences = Preferences::load();
  EXPECT_TRUE(preferences.favorites.set.empty());
  EXPECT_FALSE(preferences.is_favorite("billing"));
  EXPECT_EQ(read_text(file()), serialize_preferences({}));
}

TEST_F(PreferencesTest, EveryToggleIsWrittenAndReadBack) {
  Preferences preferences = Preferences::load();
  preferences.add_favorite("Billing");
  preferences.add_favorite("shop");
  EXPECT_TRUE(preferences.is_favorite("Billing"));
  EXPECT_FALSE(preferences.is_favorite("billing"));
  // There is no save call: each toggle writes by itself, and a new object sees both names.
  EXPECT_EQ(Preferences::load().favorites, favorites_of({"Billing", "shop"}));

  preferences.remove_favorite("shop");
  EXPECT_EQ(Preferences::load().favorites, favorites_of({"Billing"}));
}

TEST_F(PreferencesTest, RemovingANameThatIsNoFavoriteStillRewritesTheFile) {
  fs::create_directories(file().parent_path());
  // Compact and with an extra key, so a rewrite shows although the set stays the same: the file
  // ends up in the written layout, and "extra" is gone.
  write_text(file(), R"({"favorites":{"set":["a"]},"extra":1})");
  Preferences preferences = Preferences::load();
  EXPECT_EQ(preferences.favorites, favorites_of({"a"}));
  preferences.remove_favorite("not there");
  EXPECT_EQ(read_text(file()), serialize_preferences(favorites_of({"a"})));
}

// The names that move_aside gave to the preferences file.
std::vector<fs::path> kept_files(const fs::path& folder) {
  // directory_iterator promises no order, so the caller compares the list itself only where it
  // holds one file, and just its size where it holds two.
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("preferences.json.damaged-")) {
      kept.push_back(entry.path());
    }
  }
  return kept;
}

TEST_F(PreferencesTest, ABrokenFileIsKeptAsideAndTheNextToggleStartsAFreshOne) {
  fs::create_directories(file().parent_path());
  // Valid JSON with a misspelt key: the missing "favorites" alone makes the file count as damaged.
  const std::string broken = R"({"favourites": {"set": ["a"]}})";
  write_text(file(), broken);
  Preferences preferences = Preferences::load();
  EXPECT_TRUE(preferences.favorites.set.empty());
  ASSERT_TRUE(preferences.damaged().has_value());
  ASSERT_TRUE(preferences.damaged()->kept_as.has_value());
  // The path that is reported must be the one found in the folder, not merely some name with the
  // right start.
  EXPECT_EQ(kept_files(file().parent_path()), std::vector{*preferences.damaged()->kept_as});
  EXPECT_EQ(read_text(*preferences.damaged()->kept_as), broken);
  // The file was moved, not copied, and load writes no empty one in its place, unlike on a first
  // start.
  EXPECT_FALSE(fs::exists(file()));

  preferences.add_favorite("b");
  EXPECT_EQ(read_text(file()), serialize_preferences(favorites_of({"b"})));
  // The new file must not touch the old content, which is still the user's only copy of it.
  EXPECT_EQ(read_text(*preferences.damaged()->kept_as), broken);
  EXPECT_FALSE(Preferences::load().damaged().has_value());

  // A second damaged file in the same second gets a name of its own.
  write_text(file(), "{");
  // auto takes a copy, so the result outlives the temporary Preferences it came from.
  const auto again = Preferences::load().damaged();
  ASSERT_TRUE(again && again->kept_as);
  EXPECT_EQ(kept_files(file().parent_path()).size(), 2U);
  EXPECT_EQ(read_text(*again->kept_as), "{");
}

TEST_F(PreferencesTest, WhatIsNoFileIsLeftInPlaceAndNeverWrittenOver) {
  // Makes preferences.json itself a folder, with something in it that must survive.
  fs::create_directories(file() / "inside");
  {
    // The block ends this capture before the second half of the test begins its own.
    const LogCapture logs;
    Preferences preferences = Preferences::load();
    EXPECT_TRUE(preferences.favorites.set.empty());
    ASSERT_TRUE(preferences.damaged().has_value());
    // Damaged without kept_as means that nothing was moved. Later saves then have to be skipped,
    // since the original still sits at the path.
    EXPECT_FALSE(preferences.damaged()->kept_as.has_value());
    preferences.add_favorite("a");
    EXPECT_TRUE(preferences.is_favorite("a")) << "the toggle holds for this run";
    EXPECT_TRUE(fs::is_directory(file() / "inside"));
    // Load and toggle together leave one record, so the toggle that is not saved adds none.
    ASSERT_EQ(logs.records().size(), 1u);
    EXPECT_NE(logs.records()[0].message.find("Is a directory"), std::string::npos);
  }
  fs::remove_all(file());
  // A link is the user's too: it is moved aside as a link, and what it points to is untouched.
  fs::create_symlink("/dev/zero", file());
  // Reading /dev/zero never reaches an end, so load must recognise the link's target as no regular
  // file before it reads.
  const LogCapture logs;
  const Preferences preferences = Preferences::load();
  ASSERT_TRUE(preferences.damaged() && preferences.damaged()->kept_as);
  EXPECT_TRUE(fs::is_symlink(*preferences.damaged()->kept_as));
  // read_symlink returns the path stored in the link and does not open the target.
  EXPECT_EQ(fs::read_symlink(*preferences.damaged()->kept_as), "/dev/zero");
  ASSERT_EQ(logs.records().size(), 1u);
  EXPECT_NE(logs.records()[0].message.find("not a regular file"), std::string::npos);
}

TEST_F(PreferencesTest, AReadOnlyFileKeepsTogglesForThisRunOnly) {
  fs::create_directories(file().parent_path());
  // The folders are open to everyone, so the child can reach the file and could even create others
  // beside it. That leaves the file's own mode 0444 as the one obstacle to the save.
  fs::permissions(home_.path(), fs::perms::all);
  fs::permissions(file().parent_path(), fs::perms::all);
  const std::string before = serialize_preferences(favorites_of({"a"}));
  write_text(file(), before);
  fs::permissions(file(), fs::perms(0444));

  // As root, permission bits would not bite: the toggle runs as nobody.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The group has to go first: once the user id is dropped, the process may no longer change its
    // group. Code 3 tells a failed switch from a failed check, which gives 1.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    // The child leaves through _exit, so it runs no exit handlers and flushes no buffers that it
    // inherited from the test process.
    Preferences preferences = Preferences::load(file());
    preferences.add_favorite("b");
    ::_exit(preferences.is_favorite("b") && preferences.is_favorite("a") ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child's toggle held in its memory, yet the bytes on disk are the old ones.
  EXPECT_EQ(read_text(file()), before);
}

TEST(PreferencesAtAFile, SavesGoToTheSameFile) {
  TempDir dir;
  const fs::path path = dir.path() / "prefs.json";
  Preferences preferences = Preferences::load(path);
  // No path is passed here: the object remembers the one it was loaded from.
  preferences.add_favorite("x");
  EXPECT_EQ(read_text(path), serialize_preferences(favorites_of({"x"})));
}

}  // namespace
}  // namespace verdrift::app
