#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tui/layout.hpp"
#include "tui/style.hpp"
#include "tui/symbol.hpp"
#include "tui/text.hpp"

namespace verdrift::tui {

// One terminal cell: one grapheme cluster and its look.
//
// A grapheme two columns wide occupies its cell and the next one; that next cell is a
// continuation cell (empty symbol). It carries the style but is never written on its own:
// the terminal fills it when it prints the wide grapheme to its left.
struct Cell {
  Symbol symbol;  // " " by default
  Color fg = colors::kReset;
  Color bg = colors::kReset;
  Modifier modifier = Modifier::None;

  bool is_continuation() const { return symbol.empty(); }
  // Applies a style patch: set colours replace, modifiers are added or removed.
  Cell& set_style(const Style& style);
  Style style() const { return Style{fg, bg, modifier, Modifier::None}; }
  void reset() { *this = Cell{}; }

  friend bool operator==(const Cell& a, const Cell& b) {
    return a.fg == b.fg && a.bg == b.bg && a.modifier == b.modifier && a.symbol == b.symbol;
  }
};

// A grid of cells covering `area` (which need not start at 0, 0). Widgets draw into it; the
// terminal compares two of them to find what to send. Every write is clipped to the area.
class Buffer {
 public:
  Buffer() = default;
  explicit Buffer(Rect area) : area_(area), cells_(area.area()) {}

  // A buffer of the given rows at (0, 0), as wide as the widest row, unstyled. Handy for
  // expected screens in tests.
  static Buffer with_lines(const std::vector<std::string_view>& lines);

  const Rect& area() const { return area_; }
  const std::vector<Cell>& content() const { return cells_; }

  // The cell at a position, or nullptr outside the area.
  Cell* cell(Position p);
  const Cell* cell(Position p) const;
  // The cell at a position; throws std::out_of_range outside the area (a caller's bug).
  Cell& at(std::uint16_t x, std::uint16_t y);
  const Cell& at(std::uint16_t x, std::uint16_t y) const;
  Position position_of(std::size_t index) const;

  // Writes `text` from (x, y) along one row, stopping at `max_width` columns, at the area's
  // right edge, or before a wide grapheme that would not fit. Patches `style` onto every
  // cell written. Returns the column after the last cell written.
  std::uint16_t set_stringn(std::uint16_t x, std::uint16_t y, std::string_view text,
                            std::size_t max_width, const Style& style);
  std::uint16_t set_string(std::uint16_t x, std::uint16_t y, std::string_view text,
                           const Style& style);
  // The span's style on top of `base`.
  std::uint16_t set_span(std::uint16_t x, std::uint16_t y, const Span& span, std::size_t max_width,
                         const Style& base = {});
  // Each span with the line's style beneath it. Ignores the line's alignment: placing a line
  // is up to the widget.
  std::uint16_t set_line(std::uint16_t x, std::uint16_t y, const Line& line, std::size_t max_width,
                         const Style& base = {});

  // Writes one cluster (as yielded by `graphemes`) at (x, y) if it fits before column
  // `right_limit`; keeps wide graphemes whole. Returns its width, 0 when nothing was written.
  std::uint8_t put_grapheme(std::uint16_t x, std::uint16_t y, const Grapheme& grapheme,
                            const Style& style, std::uint16_t right_limit);
  // Writes `run`, whose bytes must each be printable ASCII and a cluster of their own (see
  // `ascii_run_length`), one cell per byte from (x, y), as far as it fits before column
  // `right_limit`. The same as one put_grapheme per byte, at a fraction of the cost.
  // Returns the column after the last cell written.
  std::uint16_t put_ascii_run(std::uint16_t x, std::uint16_t y, std::string_view run,
                              const Style& style, std::uint16_t right_limit);

  // Patches the style of every cell of `area` (clipped).
  void set_style(const Rect& area, const Style& style);
  // Overwrites every cell of `area` (clipped) with `cell`, which must be one column wide.
  void fill(const Rect& area, const Cell& cell);
  // Blank cells everywhere.
  void reset();
  // New area, blank cells.
  void resize(const Rect& area);

  friend bool operator==(const Buffer&, const Buffer&) = default;

 private:
  std::size_t index_(std::uint16_t x, std::uint16_t y) const {
    return std::size_t{static_cast<std::uint16_t>(y - area_.y)} * area_.width + (x - area_.x);
  }
  // Before (x, y) is overwritten: a wide grapheme cut in half becomes a blank.
  void unlink_wide_(std::uint16_t x, std::uint16_t y) {
    const std::size_t i = index_(x, y);
    if (cells_[i].is_continuation() && x > area_.x) cells_[i - 1].symbol.set_char(' ');
    if (x + 1 < area_.right() && cells_[i + 1].is_continuation())
      cells_[i + 1].symbol.set_char(' ');
  }

  Rect area_;
  std::vector<Cell> cells_;
};

// One cell to send: where, and what.
struct CellUpdate {
  Position position;
  const Cell* cell = nullptr;
  std::uint8_t width = 1;  // 2 when the next cell is this grapheme's continuation
};

// The cells of `next` that differ from `previous`, row by row, left to right, as a lazy
// range. Continuation cells never appear; a cell that was covered by a wide grapheme in
// `previous` is sent again even when it looks unchanged. Buffers of different areas differ
// everywhere. Both buffers must outlive the range.
class DiffRange {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = CellUpdate;
    using difference_type = std::ptrdiff_t;
    using pointer = const CellUpdate*;
    using reference = const CellUpdate&;

    iterator() = default;
    iterator(const Buffer* previous, const Buffer* next, std::size_t index);
    reference operator*() const { return current_; }
    pointer operator->() const { return &current_; }
    iterator& operator++() {
      advance_(index_ + 1);
      return *this;
    }
    iterator operator++(int) {
      iterator copy = *this;
      ++*this;
      return copy;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }

   private:
    void advance_(std::size_t from);

    const Buffer* previous_ = nullptr;
    const Buffer* next_ = nullptr;
    std::size_t index_ = 0;
    std::uint8_t to_skip_ = 0;      // continuation columns of the wide grapheme just passed
    std::uint8_t invalidated_ = 0;  // columns still covered by a wide grapheme of `previous`
    bool full_ = false;             // areas differ: everything is new
    CellUpdate current_;
  };

  DiffRange(const Buffer& previous, const Buffer& next) : previous_(&previous), next_(&next) {}
  iterator begin() const { return {previous_, next_, 0}; }
  iterator end() const { return {previous_, next_, next_->content().size()}; }

 private:
  const Buffer* previous_;
  const Buffer* next_;
};

inline DiffRange diff(const Buffer& previous, const Buffer& next) { return {previous, next}; }

}  // namespace verdrift::tui
