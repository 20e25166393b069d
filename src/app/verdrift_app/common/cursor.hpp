#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "app/action.hpp"

namespace verdrift::app::common {

// One step of a cursor over `count` rows that wraps around at both ends; a cursor past the
// end goes to the last row on the way up. With no rows it stays.
constexpr std::size_t wrapped_step(std::size_t cursor, std::size_t count, bool down) {
  if (count == 0) return cursor;
  if (down) return cursor + 1 >= count ? 0 : cursor + 1;
  return cursor == 0 || cursor >= count ? count - 1 : cursor - 1;
}

// What a key does to a cursor over a list, whatever the list: Up/Down and k/j step with
// wrap-around, Home/End and g/G jump to the first and last row.
enum class CursorMove : std::uint8_t { None, Up, Down, First, Last };
constexpr CursorMove cursor_move(const Action& action) {
  switch (action.kind) {
    case ActionKind::Up:
      return CursorMove::Up;
    case ActionKind::Down:
      return CursorMove::Down;
    case ActionKind::Home:
      return CursorMove::First;
    case ActionKind::End:
      return CursorMove::Last;
    case ActionKind::Char:
      switch (action.ch) {
        case U'k':
          return CursorMove::Up;
        case U'j':
          return CursorMove::Down;
        case U'g':
          return CursorMove::First;
        case U'G':
          return CursorMove::Last;
        default:
          return CursorMove::None;
      }
    default:
      return CursorMove::None;
  }
}

// The cursor after `move` over `count` rows.
constexpr std::size_t moved_cursor(std::size_t cursor, std::size_t count, CursorMove move) {
  switch (move) {
    case CursorMove::Up:
    case CursorMove::Down:
      return wrapped_step(cursor, count, move == CursorMove::Down);
    case CursorMove::First:
      return 0;
    case CursorMove::Last:
      return count == 0 ? 0 : count - 1;
    case CursorMove::None:
      break;
  }
  return cursor;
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
