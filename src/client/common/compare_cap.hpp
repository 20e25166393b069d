#pragma once

#include <cstddef>

namespace verdrift::client {

// The most commits one comparison keeps, on either host: a range larger than this is cut
// there and marked incomplete, so that no answer can hold memory without bound.
inline constexpr std::size_t kMaxCompareCommits = 10'000;

}  // namespace verdrift::client
