#pragma once

#include <type_traits>

namespace verdrift::tui {

// Set operators for enums whose values are bits; an enum opts in by specialising this.
template <typename E>
inline constexpr bool kIsBitFlags = false;

template <typename E>
requires kIsBitFlags<E>
constexpr E operator|(E a, E b) {
  using U = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<U>(static_cast<U>(a) | static_cast<U>(b)));
}

template <typename E>
requires kIsBitFlags<E>
constexpr E operator&(E a, E b) {
  using U = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<U>(static_cast<U>(a) & static_cast<U>(b)));
}

template <typename E>
requires kIsBitFlags<E>
constexpr E operator~(E a) {
  using U = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<U>(~static_cast<U>(a)));
}

}  // namespace verdrift::tui
