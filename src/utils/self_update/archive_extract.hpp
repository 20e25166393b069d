#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace verdrift::utils::self_update {

// Takes the bytes of the regular file `file_name` at the top of a tar.gz archive, writing
// nothing to disk. The whole archive is refused when any entry has an absolute path or a
// `..` component, is anything but a regular file or a folder (links, devices, fifos), or
// when the file is missing, appears twice or is larger than `max_file_bytes`. Errors are
// one-line descriptions for the log.
tl::expected<std::string, std::string> extract_file_from_tar_gz(std::string_view archive,
                                                                std::string_view file_name,
                                                                std::size_t max_file_bytes);

}  // namespace verdrift::utils::self_update
