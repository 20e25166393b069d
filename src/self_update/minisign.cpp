/*
 * Parses minisign keys and signatures from text and checks a signature against data with
 * libsodium. Both parsers decode base64, insist on exact decoded lengths and copy fixed byte
 * ranges out, so verification works on arrays of known size. Verification compares the key ids,
 * then checks the signature over the hash of the data, and last the second signature over the
 * trusted comment. signed_file_name() checks nothing itself, so its result can be relied on only
 * after verify_minisign() has succeeded for that comment.
 */
#include "self_update/minisign.hpp"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace verdrift::self_update {

namespace {

// The same letters mean different things by place: in a key they are the ordinary marker, in a
// signature they mark the legacy kind. The two signature kinds differ only in the case of the
// second letter, so the comparison must stay case-sensitive.
constexpr std::string_view kKeyAlgorithm = "Ed";
constexpr std::string_view kHashedAlgorithm = "ED";
constexpr std::string_view kLegacyAlgorithm = "Ed";
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// Real signature files are a few hundred bytes; the trusted comment is short text.
constexpr std::size_t kMaxSignatureFileBytes = 8192;

// The static makes sodium_init() run once, with concurrent first callers waiting for it. It
// returns 1 when libsodium was already set up, so any non-negative result is success.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  if (text.empty()) return std::nullopt;  // nothing to decode, and no buffer to hand libsodium
  // Base64 never decodes to more bytes than it has characters, so this is always room enough: 56
  // characters give at most 42 bytes.
  std::vector<std::uint8_t> bytes(text.size());
  std::size_t length = 0;
  // With no characters to ignore and no end pointer, a stray character anywhere, even a trailing
  // space, fails the whole decoding.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// The caller must already know that bytes holds at least offset + N elements; the length is not
// checked here.
template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& out, const std::vector<std::uint8_t>& bytes,
               std::size_t offset) {
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), N, out.begin());
}

std::string_view trim_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

// The views point into text, which must outlive them. A final newline adds no empty line:
// "a\r\nb\n" gives "a" and "b", while an empty line in the middle is kept and so holds its
// position.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.push_back(trim_line_end(text.substr(0, end)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

std::string key_id_text(const std::array<std::uint8_t, 8>& key_id) {
  // minisign stores the id little-endian and prints it as a number.
  std::string text;
  // The index is tested before it is decremented, so the unsigned counter runs from 7 down to 0
  // and stops. Bytes 01 02 03 04 05 06 07 08 give 0807060504030201.
  for (std::size_t i = key_id.size(); i-- > 0;) text += fmt::format("{:02X}", key_id[i]);
  return text;
}

tl::expected<MinisignPublicKey, std::string> parse_minisign_public_key(std::string_view base64) {
  const auto bytes = decode_base64(trim_line_end(base64));
  // Two bytes of algorithm, 8 of key id and 32 of key make 42, which keeps the copies from offsets
  // 2 and 10 within the buffer.
  if (!bytes || bytes->size() != 2 + 8 + 32) {
    return tl::unexpected<std::string>("release verification key is not a minisign public key");
  }
  if (std::string_view(reinterpret_cast<const char*>(bytes->data()), 2) != kKeyAlgorithm) {
    return tl::unexpected<std::string>("release verification key is not an Ed25519 minisign key");
  }
  MinisignPublicKey key;
  copy_into(key.key_id, *bytes, 2);
  copy_into(key.key, *bytes, 10);
  return key;
}

tl::expected<MinisignSignature, std::string> parse_minisign_signature(std::string_view text) {
  if (text.size() > kMaxSignatureFileBytes) {
    return tl::unexpected<std::string>("signature file is too large to be a minisign signature");
  }
  const auto lines = lines_of(text);
  // The first line is checked for its prefix only and its text is dropped, as no signature covers
  // it. Lines after the fourth are ignored.
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return tl::unexpected<std::string>("signature file is not in the minisign format");
  }
  const auto signature_bytes = decode_base64(lines[1]);
  const auto comment_signature_bytes = decode_base64(lines[3]);
  // The 74 bytes are the algorithm at 0, the key id at 2 and the signature at 10. The comment
  // signature is a bare 64 bytes with no header of its own.
  if (!signature_bytes || signature_bytes->size() != 2 + 8 + 64 || !comment_signature_bytes ||
      comment_signature_bytes->size() != 64) {
    return tl::unexpected<std::string>("signature file is not in the minisign format");
  }
  const std::string_view algorithm(reinterpret_cast<const char*>(signature_bytes->data()), 2);
  if (algorithm == kLegacyAlgorithm) {
    return tl::unexpected<std::string>(
        "signature is of the legacy kind that does not hash the file");
  }
  if (algorithm != kHashedAlgorithm) {
    return tl::unexpected<std::string>("signature uses an unknown algorithm");
  }
  MinisignSignature signature;
  copy_into(signature.key_id, *signature_bytes, 2);
  copy_into(signature.signature, *signature_bytes, 10);
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  copy_into(signature.comment_signature, *comment_signature_bytes, 0);
  return signature;
}

tl::expected<void, std::string> verify_minisign(const MinisignPublicKey& key,
                                                const MinisignSignature& signature,
                                                std::string_view data) {
  if (!sodium_ready()) return tl::unexpected<std::string>("cannot initialise libsodium");
  // Comparing ids gives a clearer error for the wrong key. Equal ids prove nothing by themselves;
  // the two signature checks below decide.
  if (signature.key_id != key.key_id) {
    return tl::unexpected(fmt::format("signature was made with key {}, not the release key {}",
                                      key_id_text(signature.key_id), key_id_text(key.key_id)));
  }
  // The maximum is 64 bytes, the BLAKE2b-512 length that hashed signatures cover; with a shorter
  // hash none of them would verify.
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(data.data()),
                     data.size(), nullptr, 0);
  if (crypto_sign_verify_detached(signature.signature.data(), hash.data(), hash.size(),
                                  key.key.data()) != 0) {
    return tl::unexpected<std::string>("signature does not match the file");
  }
  // The comment signature covers the 64 signature bytes followed by the comment text, in that
  // order, so a genuine comment cannot be attached to another file's signature.
  std::vector<std::uint8_t> signed_comment(signature.signature.begin(), signature.signature.end());
  signed_comment.insert(signed_comment.end(), signature.trusted_comment.begin(),
                        signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.comment_signature.data(), signed_comment.data(),
                                  signed_comment.size(), key.key.data()) != 0) {
    return tl::unexpected<std::string>("trusted comment of the signature does not verify");
  }
  return {};
}

// Fields are separated by tabs and the first match wins; a field that is just "file:" gives an
// empty name, not nothing. The result is a view into trusted_comment and must not outlive it.
std::optional<std::string_view> signed_file_name(std::string_view trusted_comment) {
  constexpr std::string_view kFileField = "file:";
  while (true) {
    const auto end = trusted_comment.find('\t');
    const auto field = trusted_comment.substr(0, end);
    if (field.starts_with(kFileField)) return field.substr(kFileField.size());
    if (end == std::string_view::npos) return std::nullopt;
    trusted_comment.remove_prefix(end + 1);
  }
}

}  // namespace verdrift::self_update
