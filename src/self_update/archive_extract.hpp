#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace verdrift::self_update {

// More than any release of ours unpacks to; a signed archive beyond it is a decompression bomb,
// refused before it holds up the start.
inline constexpr std::size_t kMaxUnpackedArchiveBytes = std::size_t{512} << 20U;

// Takes the bytes of the regular file `file_name` at the top of a tar.gz archive, writing
// nothing to disk. The whole archive is refused when any entry has an absolute path or a
// `..` component, is anything but a regular file or a folder (links, devices, fifos), or
// when the file is missing, appears twice or is larger than `max_file_bytes`. Reading stops
// as soon as the entries together (every one is unpacked, even those passed over) come to
// more than `max_unpacked_bytes`. Errors are one-line descriptions for the log.
tl::expected<std::string, std::string> extract_file_from_tar_gz(
    std::string_view archive, std::string_view file_name, std::size_t max_file_bytes,
    std::size_t max_unpacked_bytes = kMaxUnpackedArchiveBytes);

}  // namespace verdrift::self_update
