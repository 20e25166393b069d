/*
 * Makes signed release material in memory for tests. MinisignTestKey creates a fresh Ed25519 key
 * pair with a random key id and writes public keys and signatures in minisign's text format.
 * make_tar_gz packs a list of entries into a gzip-compressed tar, including links and devices, and
 * returns the bytes as a string that can then be signed.
 */
#include "support/release_fixture.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <memory>
#include <stdexcept>

namespace verdrift::testing {

namespace {

std::string to_base64(const std::uint8_t* data, std::size_t size) {
  // The length macro counts the terminating NUL: 3 bytes need 4 characters but give 5, and the
  // last one is cut off below.
  std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

// Write callback for libarchive. Returning the full size reports that all bytes were taken; a
// smaller count would mean a partial write.
la_ssize_t append_to_string(archive*, void* out, const void* data, std::size_t size) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
  return static_cast<la_ssize_t>(size);
}

}  // namespace

MinisignTestKey::MinisignTestKey() {
  // libsodium has to be initialized before its other calls. It returns 1 when that was already
  // done, so only a negative value is an error.
  if (sodium_init() < 0) throw std::runtime_error("libsodium");
  crypto_sign_keypair(public_key_.data(), secret_key_.data());
  randombytes_buf(key_id_.data(), key_id_.size());
}

std::string MinisignTestKey::public_key() const {
  // The order is fixed by the format: algorithm mark, key id, then key. The key id must match the
  // one in the signature, or a verifier cannot pair them.
  std::vector<std::uint8_t> bytes{'E', 'd'};
  bytes.insert(bytes.end(), key_id_.begin(), key_id_.end());
  bytes.insert(bytes.end(), public_key_.begin(), public_key_.end());
  return to_base64(bytes.data(), bytes.size());
}

// Makes two signatures: one over the hash of the data, and one over the first signature followed
// by the comment. The second ties the comment to this signature, so changing either breaks it.
std::string MinisignTestKey::sign(std::string_view data, std::string_view trusted_comment) const {
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(data.data()),
                     data.size(), nullptr, 0);
  std::array<std::uint8_t, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, hash.data(), hash.size(), secret_key_.data());

  // The capital D marks a signature over the BLAKE2b hash, while the public key keeps the mark
  // "Ed".
  std::vector<std::uint8_t> signature_line{'E', 'D'};
  signature_line.insert(signature_line.end(), key_id_.begin(), key_id_.end());
  signature_line.insert(signature_line.end(), signature.begin(), signature.end());

  // Takes the bare signature, without the mark and key id that precede it in the signature line.
  std::vector<std::uint8_t> comment_input(signature.begin(), signature.end());
  comment_input.insert(comment_input.end(), trusted_comment.begin(), trusted_comment.end());
  std::array<std::uint8_t, crypto_sign_BYTES> comment_signature{};
  crypto_sign_detached(comment_signature.data(), nullptr, comment_input.data(),
                       comment_input.size(), secret_key_.data());

  return "untrusted comment: signature from a test key\n" +
         to_base64(signature_line.data(), signature_line.size()) +
         "\ntrusted comment: " + std::string(trusted_comment) + "\n" +
         to_base64(comment_signature.data(), comment_signature.size()) + "\n";
}

std::string MinisignTestKey::sign_file(std::string_view data, std::string_view file_name) const {
  // The fields of the comment are separated by tabs, and the time is fixed, so the comment depends
  // only on the file name.
  return sign(data, "timestamp:1797425039\tfile:" + std::string(file_name) + "\thashed");
}

std::string make_tar_gz(const std::vector<TarEntry>& entries) {
  std::string out;
  std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(),
                                                                 &archive_write_free);
  archive_write_set_format_pax_restricted(writer.get());
  archive_write_add_filter_gzip(writer.get());
  archive_write_set_bytes_in_last_block(writer.get(), 1);  // no padding after the gzip stream
  // The callback appends to out through this pointer, so out must stay alive until the archive is
  // closed.
  archive_write_open(writer.get(), &out, nullptr, &append_to_string, nullptr);
  for (const auto& item : entries) {
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                        &archive_entry_free);
    archive_entry_set_pathname(entry.get(), item.path.c_str());
    archive_entry_set_perm(entry.get(), item.mode);
    switch (item.kind) {
      case TarEntry::Kind::File:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        // The size goes into the header, which is written before the content, so it has to be
        // known here.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.content.size()));
        break;
      case TarEntry::Kind::Folder:
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        break;
      case TarEntry::Kind::Symlink:
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_symlink(entry.get(), item.content.c_str());
        break;
      case TarEntry::Kind::Hardlink:
        // A hard link is a regular entry that names its target and carries no content;
        // item.content holds the target path, as it does for a symlink.
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_hardlink(entry.get(), item.content.c_str());
        break;
      case TarEntry::Kind::CharDevice:
        archive_entry_set_filetype(entry.get(), AE_IFCHR);
        archive_entry_set_rdev(entry.get(), 0x0103);
        break;
    }
    archive_write_header(writer.get(), entry.get());
    // Only files have a body. For links, content is the target and has already gone into the
    // header.
    if (item.kind == TarEntry::Kind::File && !item.content.empty()) {
      archive_write_data(writer.get(), item.content.data(), item.content.size());
    }
  }
  // Closing writes the end of the archive and flushes the gzip stream into out, so it must come
  // before the return.
  archive_write_close(writer.get());
  return out;
}

}  // namespace verdrift::testing
