#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace verdrift::testing {

// An Ed25519 key pair that signs like minisign does (hashed signatures).
class MinisignTestKey {
 public:
  MinisignTestKey();

  // The base64 line of the public key file.
  std::string public_key() const;
  // A `.minisig` file for `data` with the given trusted comment.
  std::string sign(std::string_view data, std::string_view trusted_comment) const;
  // The same, with minisign's usual comment naming `file_name`.
  std::string sign_file(std::string_view data, std::string_view file_name) const;

 private:
  std::array<std::uint8_t, 8> key_id_{};
  std::array<std::uint8_t, 32> public_key_{};
  std::array<std::uint8_t, 64> secret_key_{};
};

struct TarEntry {
  enum class Kind { File, Folder, Symlink, Hardlink, CharDevice };
  std::string path;
  std::string content;  // a link's target for the link kinds
  Kind kind = Kind::File;
  unsigned mode = 0755;
};

std::string make_tar_gz(const std::vector<TarEntry>& entries);

}  // namespace verdrift::testing
