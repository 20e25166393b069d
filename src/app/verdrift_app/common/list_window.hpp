#pragma once

#include <algorithm>
#include <cstddef>

namespace verdrift::app::common {

// The rows [first, last) that a list of `count` one-line rows shows in `height` lines: the
// window starts at the top and scrolls just far enough to show `selected`, which is a row
// past the end counts as the last one.
struct ListWindow {
  std::size_t first = 0;
  std::size_t last = 0;
  std::size_t selected = 0;  // the highlighted row, counted from `first`
};

constexpr ListWindow list_window(std::size_t selected, std::size_t count, std::size_t height) {
  if (count == 0 || height == 0) return {};
  selected = std::min(selected, count - 1);
  const std::size_t first = selected >= height ? selected + 1 - height : 0;
  return {first, std::min(count, first + height), selected - first};
}

}  // namespace verdrift::app::common
