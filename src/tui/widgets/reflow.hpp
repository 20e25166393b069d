#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "tui/style.hpp"
#include "tui/text.hpp"

namespace verdrift::tui::widgets {

// One cluster of a text and the style it is drawn in (text, line and span styles combined).
// The style is an index into `Reflow::styles`: one per span rather than one per cluster.
// Trivial on purpose (see `Reflow::graphemes`), and without byte-sized fields: those may alias
// anything, which keeps the compiler from holding the layout state in registers.
struct StyledGrapheme {
  const char* data;  // points into the text being laid out
  std::size_t size;
  std::uint32_t style;
  std::uint32_t width;

  std::string_view symbol() const { return {data, size}; }
};

// One screen row: graphemes [begin, end) of `Reflow::graphemes`.
struct ReflowRow {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t width = 0;
  Alignment alignment = Alignment::Left;
};

// An allocator whose `resize` leaves new trivial elements uninitialised: each line is laid
// out into room for its worst case (one cluster per byte), most of which is given back.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>& /*other*/) noexcept {
  }  // the allocator's rebinding copy
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

struct Reflow {
  std::vector<Style> styles;
  std::vector<StyledGrapheme, UninitializedAllocator<StyledGrapheme>> graphemes;
  std::vector<ReflowRow> rows;
};

// Lays `text` out in rows for an area `width` columns wide. The text must outlive the result.
//
// Without wrapping every line is one row, cut at the area's width. With wrapping,
// each line is broken at spaces:
// - a word that does not fit on the current row starts the next one; a word wider than
//   the area is broken between graphemes;
// - the spaces at a break disappear (from the end of the row and the start of the next);
// - the spaces a line starts with are kept: indentation survives wrapping;
// - an empty line is one empty row.
//
// Stops once `max_rows` rows are complete: a scrolled paragraph needs no more than it shows.
Reflow reflow(const Text& text, std::uint16_t width, bool wrap,
              std::size_t max_rows = static_cast<std::size_t>(-1));

}  // namespace verdrift::tui::widgets
