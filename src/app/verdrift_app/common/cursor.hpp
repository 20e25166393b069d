#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace verdrift::app::common {

// One step of a cursor over `count` rows that wraps around at both ends; a cursor past the
// end goes to the last row on the way up. With no rows it stays.
constexpr std::size_t wrapped_step(std::size_t cursor, std::size_t count, bool down) {
  if (count == 0) return cursor;
  if (down) return cursor + 1 >= count ? 0 : cursor + 1;
  return cursor == 0 || cursor >= count ? count - 1 : cursor - 1;
}

// The element after `current` in `ring` (before it with `forward` false), wrapping around:
// Tab and Shift+Tab through a step's focusable elements.
template <typename T, std::size_t N>
constexpr T cycle_focus(const std::array<T, N>& ring, T current, bool forward) {
  const auto* found = std::find(ring.begin(), ring.end(), current);
  const auto index = static_cast<std::size_t>(found - ring.begin()) % N;
  return ring[forward ? (index + 1) % N : (index + N - 1) % N];
}

}  // namespace verdrift::app::common
