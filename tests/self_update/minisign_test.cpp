/*
 * Checks the reading of minisign public keys and signature files and the verification of data
 * against them. One test compares with files made by the real minisign tool, which shows that the
 * format agrees with the tool; the others sign with in-process test keys and then change one thing
 * at a time. A key and a signature are parsed first, then verified together with the data, and the
 * file name is read out of the trusted comment as a separate step.
 */
#include "self_update/minisign.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/release_fixture.hpp"
#include "support/temp_dir.hpp"

namespace verdrift::self_update {
namespace {

using ::testing::HasSubstr;
using testing::MinisignTestKey;
using testing::read_text;
using testing::TempDir;
using testing::write_text;

// A key pair, an archive and its signature made by Debian's minisign tool.
struct MinisignToolFiles {
  TempDir dir;
  std::string public_key;
  std::string data = "archive bytes \x01\x02\x03";
  std::string signature;
  std::string legacy_signature;

  MinisignToolFiles() {
    const auto root = dir.path().string();
    write_text(dir.path() / "verdrift-0.2.0-x86_64-linux-gnu.tar.gz", data);
    // The steps are chained with &&, so the first failure decides the exit status. -W makes a key
    // without a password and stdin is /dev/null, so nothing can wait for input. The second
    // signature uses -l, the legacy format, and goes to its own file so that it does not overwrite
    // the first.
    const std::string commands =
        "cd '" + root + "' && minisign -G -W -p k.pub -s k.key </dev/null >/dev/null 2>&1 && " +
        "minisign -S -s k.key -m verdrift-0.2.0-x86_64-linux-gnu.tar.gz </dev/null >/dev/null 2>&1 && " +
        "minisign -S -l -s k.key -x legacy.minisig -m verdrift-0.2.0-x86_64-linux-gnu.tar.gz " +
        "</dev/null >/dev/null 2>&1";
    // A constructor cannot use the ASSERT macros, as they return a value-less result from a void
    // function. The failure is recorded instead and the strings stay empty, so the test then stops
    // at its first ASSERT on the key.
    if (std::system(commands.c_str()) != 0) {
      ADD_FAILURE() << "minisign (scripts/install_deps.sh installs it) failed";
      return;
    }
    const std::string key_file = read_text(dir.path() / "k.pub");
    // Drops the comment line of the key file: the parser takes the bare key line, with or without
    // a line end after it.
    public_key = key_file.substr(key_file.find('\n') + 1);
    signature = read_text(dir.path() / "verdrift-0.2.0-x86_64-linux-gnu.tar.gz.minisig");
    legacy_signature = read_text(dir.path() / "legacy.minisig");
  }
};

TEST(Minisign, VerifiesWhatTheMinisignToolSigned) {
  MinisignToolFiles files;
  const auto key = parse_minisign_public_key(files.public_key);
  ASSERT_TRUE(key) << key.error();
  const auto signature = parse_minisign_signature(files.signature);
  ASSERT_TRUE(signature) << signature.error();

  EXPECT_TRUE(verify_minisign(*key, *signature, files.data));
  EXPECT_EQ(signed_file_name(signature->trusted_comment), "verdrift-0.2.0-x86_64-linux-gnu.tar.gz");
  // Its key id is the one the tool prints in the public key's comment, where the tool leaves
  // out leading zeros (one random key in sixteen has one).
  std::string id = key_id_text(key->key_id);
  // "00AB" loses two characters and becomes "AB". For an id of zeros alone find_first_not_of gives
  // npos, and the minimum with size - 1 keeps one "0".
  id.erase(0, std::min(id.find_first_not_of('0'), id.size() - 1));
  EXPECT_THAT(read_text(files.dir.path() / "k.pub"), HasSubstr("public key " + id + "\n"));

  const auto legacy = parse_minisign_signature(files.legacy_signature);
  ASSERT_FALSE(legacy);
  EXPECT_THAT(legacy.error(), HasSubstr("legacy"));
}

TEST(Minisign, RefusesChangedDataOtherKeysAndForgedComments) {
  const MinisignTestKey release_key;
  const MinisignTestKey other_key;
  const auto key = parse_minisign_public_key(release_key.public_key());
  ASSERT_TRUE(key);
  const std::string data = "the archive";

  // Parsing succeeds, since the file is well formed; the mismatch of key ids shows only when it is
  // verified against the release key.
  const auto by_other = parse_minisign_signature(other_key.sign_file(data, "a.tar.gz"));
  ASSERT_TRUE(by_other);
  EXPECT_THAT(verify_minisign(*key, *by_other, data).error(),
              HasSubstr("not the release key " + key_id_text(key->key_id)));

  const auto genuine = parse_minisign_signature(release_key.sign_file(data, "a.tar.gz"));
  ASSERT_TRUE(genuine);
  EXPECT_TRUE(verify_minisign(*key, *genuine, data));
  // One letter differs and the length is the same, so only a check over the content can notice.
  EXPECT_THAT(verify_minisign(*key, *genuine, "the archivE").error(),
              HasSubstr("does not match the file"));

  // The comment is signed too: naming another file breaks the signature.
  auto forged = *genuine;
  forged.trusted_comment = "timestamp:1797425039\tfile:b.tar.gz\thashed";
  EXPECT_THAT(verify_minisign(*key, forged, data).error(), HasSubstr("trusted comment"));
}

TEST(Minisign, RefusesMalformedKeysAndSignatureFiles) {
  const MinisignTestKey test_key;
  const std::string good = test_key.sign_file("x", "a.tar.gz");
  // Returns line `index` of the good signature file, counted from 0 and without its line end, so
  // that the cases can put the four lines together again with one of them changed.
  const auto line = [&good](int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) start = good.find('\n', start) + 1;
    return good.substr(start, good.find('\n', start) - start);
  };
  // line(1).substr(4) cuts four base64 characters, three bytes once decoded, so the signature line
  // is still base64 but too short.
  const std::vector<std::string> signatures = {
      "",
      "untrusted comment: x\n",
      line(1) + "\n" + line(0) + "\n" + line(2) + "\n" + line(3) + "\n",  // lines swapped
      line(0) + "\n" + line(1).substr(4) + "\n" + line(2) + "\n" + line(3) + "\n",
      line(0) + "\n" + line(1) + "\n" + line(2) + "\n" + "%%%not base64%%%\n",
      line(0) + "\n" + line(1) + "\n" + "comment: x" + "\n" + line(3) + "\n",
      std::string(10000, 'x'),
  };
  for (const auto& text : signatures) EXPECT_FALSE(parse_minisign_signature(text)) << text;
  // Windows line ends are fine.
  std::string crlf;
  for (int i = 0; i < 4; ++i) crlf += line(i) + "\r\n";
  EXPECT_TRUE(parse_minisign_signature(crlf));

  const std::string key = test_key.public_key();
  // A key that is too short, too long or preceded by its comment line is refused. Callers pass the
  // key line alone, as MinisignToolFiles does after cutting the comment.
  for (const std::string& text : {std::string(), key.substr(4), "RW" + key, std::string("x"),
                                  "untrusted comment: minisign public key\n" + key}) {
    EXPECT_FALSE(parse_minisign_public_key(text)) << text;
  }
  EXPECT_TRUE(parse_minisign_public_key(key + "\n"));
}

// The file field counts only at the start of a tab-separated field. In "release of file:a.tar.gz"
// it stands in the middle of one, so no name is found.
TEST(Minisign, FindsTheFileFieldOfATrustedComment) {
  EXPECT_EQ(signed_file_name("timestamp:1\tfile:a.tar.gz\thashed"), "a.tar.gz");
  EXPECT_EQ(signed_file_name("file:a.tar.gz"), "a.tar.gz");
  EXPECT_EQ(signed_file_name("release of file:a.tar.gz"), std::nullopt);
  EXPECT_EQ(signed_file_name("timestamp:1"), std::nullopt);
}

}  // namespace
}  // namespace verdrift::self_update
