/*
 * Checks how one named file is taken out of a tar.gz held in memory. Archives are built from short
 * lists of entries and handed to extract_file_from_tar_gz with the wanted name and a size cap; the
 * result is either the file's bytes or an error text to match. Two limits are covered apart: one
 * on the wanted file, and an optional one on what the whole archive unpacks to.
 */
#include "self_update/archive_extract.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/release_fixture.hpp"

namespace verdrift::self_update {
namespace {

using ::testing::HasSubstr;
using testing::make_tar_gz;
using testing::TarEntry;
using Kind = TarEntry::Kind;

// The expected text "larger than 1024 bytes" further down repeats this number, so the two change
// together.
constexpr std::size_t kCap = 1024;

TEST(ExtractFileFromTarGz, TakesTheTopLevelRegularFileAmongOthers) {
  for (const char* path : {"verdrift", "./verdrift"}) {
    SCOPED_TRACE(path);
    // docs/verdrift comes before the wanted entry, so matching on the last path part alone would
    // return "not this one". The literal is split after \x7f because a hex escape runs on through
    // hex digits and would swallow the E.
    const auto archive = make_tar_gz({{"README", "read me"},
                                      {"docs", "", Kind::Folder},
                                      {"docs/verdrift", "not this one"},
                                      {path,
                                       "\x7f"
                                       "ELF binary"}});
    const auto file = extract_file_from_tar_gz(archive, "verdrift", kCap);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(*file,
              "\x7f"
              "ELF binary");
  }
}

TEST(ExtractFileFromTarGz, RefusesUnsafeOrMissingEntries) {
  struct Case {
    const char* name;
    std::vector<TarEntry> entries;
    const char* error;
  };
  const std::string at_cap(kCap, 'x');
  // A link or device is an error wherever it stands, while a folder is passed over, so a folder
  // named verdrift ends as "no file". "verdrift" and "./verdrift" count as the same name, which
  // makes the pair a duplicate.
  const std::vector<Case> cases = {
      {"parent folder", {{"../verdrift", "x"}}, "leaves the archive folder"},
      {"parent inside the path", {{"bin/../../verdrift", "x"}}, "leaves the archive folder"},
      {"absolute path", {{"/usr/bin/verdrift", "x"}}, "leaves the archive folder"},
      {"symlink named verdrift", {{"verdrift", "/bin/sh", Kind::Symlink}}, "not a regular file"},
      {"hard link named verdrift",
       {{"a", "x"}, {"verdrift", "a", Kind::Hardlink}},
       "not a regular file"},
      {"device elsewhere",
       {{"tty", "", Kind::CharDevice}, {"verdrift", "x"}},
       "not a regular file"},
      {"folder named verdrift", {{"verdrift", "", Kind::Folder}}, "no file verdrift"},
      {"no verdrift at all", {{"README", "x"}}, "no file verdrift"},
      {"verdrift twice", {{"verdrift", "a"}, {"./verdrift", "b"}}, "twice"},
      {"over the size cap", {{"verdrift", at_cap + "x"}}, "larger than 1024 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = extract_file_from_tar_gz(make_tar_gz(c.entries), "verdrift", kCap);
    ASSERT_FALSE(file);
    EXPECT_THAT(file.error(), HasSubstr(c.error));
  }
  // The cap is inclusive: 1024 bytes pass here, while the 1025 bytes in the table above are
  // refused.
  const auto exactly_at_cap =
      extract_file_from_tar_gz(make_tar_gz({{"verdrift", at_cap}}), "verdrift", kCap);
  EXPECT_TRUE(exactly_at_cap);
}

// Zeros compress a thousandfold: a small download can unpack to gigabytes. The cap counts
// every entry, the ones passed over too.
TEST(ExtractFileFromTarGz, StopsOnceTheEntriesUnpackToMoreThanTheCap) {
  constexpr std::size_t kUnpackCap = std::size_t{1} << 20U;
  // 614400 bytes: one such entry fits under the cap of 1048576, two together (1228800) do not.
  const std::string zeros(600 * 1024, '\0');
  struct Case {
    const char* name;
    std::string archive;
    bool refused;
  };
  const std::string announced_bomb = make_tar_gz({{"padding", zeros + zeros}, {"verdrift", "x"}});
  const std::vector<Case> cases = {
      {"under the cap", make_tar_gz({{"padding", zeros}, {"verdrift", "x"}}), false},
      {"entries that fit alone but not together",
       make_tar_gz({{"padding", zeros}, {"more", zeros}, {"verdrift", "x"}}), true},
      {"the wanted file beyond what is left",
       make_tar_gz({{"padding", zeros}, {"verdrift", zeros}}), true},
      {"one entry announced beyond the cap", announced_bomb, true},
      // Refused on its header alone: the data that would be inflated is not even there.
      {"a cut bomb", announced_bomb.substr(0, announced_bomb.size() / 2), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cap on the file itself is 2 MiB, more than the wanted file has in these cases, so a
    // refusal can come only from the unpack cap.
    const auto file = extract_file_from_tar_gz(c.archive, "verdrift", 2 * kUnpackCap, kUnpackCap);
    ASSERT_EQ(file.has_value(), !c.refused);
    if (c.refused) {
      EXPECT_EQ(file.error(), "the archive unpacks to more than 1048576 bytes");
    }
  }
}

TEST(ExtractFileFromTarGz, RefusesBytesThatAreNoTarGz) {
  // 5000 bytes are far below the 1 MiB cap passed below, so the half archive fails for being cut,
  // not for its size.
  const std::string archive = make_tar_gz({{"verdrift", std::string(5000, 'x')}});
  for (const std::string& bytes :
       {std::string(), std::string("not an archive"), archive.substr(0, archive.size() / 2)}) {
    EXPECT_FALSE(extract_file_from_tar_gz(bytes, "verdrift", 1 << 20)) << bytes.size();
  }
}

}  // namespace
}  // namespace verdrift::self_update
