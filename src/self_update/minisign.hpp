#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace verdrift::self_update {

// Errors are one-line descriptions for the log.

// An Ed25519 public key in the minisign format.
struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// A detached minisign signature of the hashed kind (Ed25519 over the BLAKE2b-512 hash of
// the file), with its trusted comment and the signature that binds the comment to it.
struct MinisignSignature {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> comment_signature{};
};

// The base64 line of a minisign public key file (the line after the untrusted comment).
tl::expected<MinisignPublicKey, std::string> parse_minisign_public_key(std::string_view base64);

// The text of a `.minisig` file. The legacy kind that signs the file itself is refused.
tl::expected<MinisignSignature, std::string> parse_minisign_signature(std::string_view text);

// Succeeds when `signature` was made over `data` by `key` and its trusted comment is
// authentic.
tl::expected<void, std::string> verify_minisign(const MinisignPublicKey& key,
                                                const MinisignSignature& signature,
                                                std::string_view data);

// The `file:` field of a trusted comment ("timestamp:…<TAB>file:NAME<TAB>hashed"), if any.
std::optional<std::string_view> signed_file_name(std::string_view trusted_comment);

// A key id as minisign prints it (16 upper-case hex digits).
std::string key_id_text(const std::array<std::uint8_t, 8>& key_id);

}  // namespace verdrift::self_update
