/*
 * Draws styled text into a clipped grid of cells and works out which cells differ between two
 * grids. A line is split into spans, and a span into runs of plain ASCII and single graphemes,
 * which are what write the cells. Drawing and diffing share one invariant: a wide grapheme leaves
 * the next cell with an empty symbol, so a write that cuts such a pair blanks the half left over.
 * The diff iterator reads that empty symbol to tell widths without measuring text again.
 */
#include "tui/buffer.hpp"

#include <algorithm>
#include <stdexcept>

namespace verdrift::tui {

Cell& Cell::set_style(const Style& style) {
  if (style.fg) fg = *style.fg;
  if (style.bg) bg = *style.bg;
  // Removal comes before addition, so a modifier named in both sets ends up on.
  modifier = (modifier & ~style.sub_modifier) | style.add_modifier;
  return *this;
}

Buffer Buffer::with_lines(const std::vector<std::string_view>& lines) {
  std::size_t width = 0;
  for (std::string_view line : lines) width = std::max(width, display_width(line));
  Buffer buffer(Rect{0, 0, static_cast<std::uint16_t>(std::min<std::size_t>(width, 0xFFFF)),
                     static_cast<std::uint16_t>(std::min<std::size_t>(lines.size(), 0xFFFF))});
  for (std::size_t y = 0; y < lines.size() && y < 0xFFFF; ++y) {
    buffer.set_string(0, static_cast<std::uint16_t>(y), lines[y], Style{});
  }
  return buffer;
}

Cell* Buffer::cell(Position p) { return area_.contains(p) ? &cells_[index_(p.x, p.y)] : nullptr; }

const Cell* Buffer::cell(Position p) const {
  return area_.contains(p) ? &cells_[index_(p.x, p.y)] : nullptr;
}

Cell& Buffer::at(std::uint16_t x, std::uint16_t y) {
  Cell* c = cell({x, y});
  if (c == nullptr) {
    throw std::out_of_range("cell (" + std::to_string(x) + ", " + std::to_string(y) + ") outside " +
                            to_string(area_));
  }
  return *c;
}

const Cell& Buffer::at(std::uint16_t x, std::uint16_t y) const {
  return const_cast<Buffer*>(this)->at(x, y);  // same lookup, read-only result
}

Position Buffer::position_of(std::size_t index) const {
  if (area_.width == 0) return {area_.x, area_.y};
  // Row by row, offset by the area's origin: with an area at (2, 1) ten columns wide, index 23
  // gives (2 + 3, 1 + 2) = (5, 3).
  return {static_cast<std::uint16_t>(area_.x + index % area_.width),
          static_cast<std::uint16_t>(area_.y + index / area_.width)};
}

std::uint8_t Buffer::put_grapheme(std::uint16_t x, std::uint16_t y, const Grapheme& grapheme,
                                  const Style& style, std::uint16_t right_limit) {
  const std::uint8_t width = grapheme.width;
  right_limit = std::min(right_limit, area_.right());
  // A wide grapheme with one column left is refused whole, and the 32-bit sum cannot wrap for
  // columns near 65535.
  if (width == 0 || y < area_.y || y >= area_.bottom() || x < area_.x ||
      std::uint32_t{x} + width > right_limit) {
    return 0;
  }
  const std::size_t i = index_(x, y);
  // Keep wide graphemes whole: a half that loses its other half becomes a blank.
  if (cells_[i].is_continuation() && x > area_.x) cells_[i - 1].symbol.set_char(' ');
  const std::uint32_t after = std::uint32_t{x} + width;  // first column not written
  // The check against the right edge comes first, as the next index there belongs to the following
  // row or lies past the end.
  if (after < area_.right() && cells_[i + width].is_continuation())
    cells_[i + width].symbol.set_char(' ');

  Cell& first = cells_[i];
  first.symbol.assign(cell_symbol(grapheme.text));
  first.set_style(style);
  if (width == 2) {
    Cell& second = cells_[i + 1];
    second.symbol.clear();
    second.set_style(style);
  }
  return width;
}

std::uint16_t Buffer::put_ascii_run(std::uint16_t x, std::uint16_t y, std::string_view run,
                                    const Style& style, std::uint16_t right_limit) {
  right_limit = std::min(right_limit, area_.right());
  if (y < area_.y || y >= area_.bottom() || x < area_.x || x >= right_limit) return x;
  const std::size_t count = std::min<std::size_t>(run.size(), right_limit - x);
  if (count == 0) return x;
  const std::size_t first = index_(x, y);
  // Only the run's ends can cut a wide grapheme in half.
  if (cells_[first].is_continuation() && x > area_.x) cells_[first - 1].symbol.set_char(' ');
  const std::size_t after = first + count;
  if (x + count < area_.right() && cells_[after].is_continuation())
    cells_[after].symbol.set_char(' ');
  // The style is copied: writes to cells could otherwise alias it and force reloads.
  const Style patch = style;
  for (std::size_t i = 0; i < count; ++i) {
    Cell& cell = cells_[first + i];
    cell.symbol.set_char(run[i]);
    cell.set_style(patch);
  }
  return static_cast<std::uint16_t>(x + count);
}

// A start left of the area draws nothing: both cell writers refuse the column, so text is not
// clipped from the left.
std::uint16_t Buffer::set_stringn(std::uint16_t x, std::uint16_t y, std::string_view text,
                                  std::size_t max_width, const Style& style) {
  const auto limit =
      static_cast<std::uint16_t>(std::min<std::size_t>(std::size_t{x} + max_width, area_.right()));
  std::uint16_t column = x;
  if (y < area_.y || y >= area_.bottom()) return column;
  std::size_t pos = 0;
  while (pos < text.size() && column < limit) {
    if (const std::size_t run = ascii_run_length(text, pos); run > 0) {
      column = put_ascii_run(column, y, text.substr(pos, run), style, limit);
      pos += run;
      continue;
    }
    const Grapheme g = *GraphemeRange::iterator(text, pos);
    pos += g.text.size();
    // Clusters without width are dropped, not joined to the cell before.
    if (g.width == 0) continue;
    // Stops rather than skips, so later narrow text cannot take the place of a wide grapheme: at
    // column 9 with limit 10, column 9 stays as it was.
    if (std::uint32_t{column} + g.width > limit) break;
    column = static_cast<std::uint16_t>(column + put_grapheme(column, y, g, style, limit));
  }
  return column;
}

std::uint16_t Buffer::set_string(std::uint16_t x, std::uint16_t y, std::string_view text,
                                 const Style& style) {
  return set_stringn(x, y, text, area_.right() > x ? area_.right() - x : 0, style);
}

std::uint16_t Buffer::set_span(std::uint16_t x, std::uint16_t y, const Span& span,
                               std::size_t max_width, const Style& base) {
  return set_stringn(x, y, span.content, max_width, base.patch(span.style));
}

std::uint16_t Buffer::set_line(std::uint16_t x, std::uint16_t y, const Line& line,
                               std::size_t max_width, const Style& base) {
  const Style line_style = base.patch(line.style);
  std::uint16_t column = x;
  std::size_t left = max_width;
  for (const Span& span : line.spans) {
    if (left == 0) break;
    const std::uint16_t end = set_span(column, y, span, left, line_style);
    // Columns used by one span are taken off the budget of the next: with max_width 10, a span
    // ending 4 columns on leaves 6.
    left -= std::min<std::size_t>(left, end - column);
    column = end;
  }
  return column;
}

void Buffer::set_style(const Rect& area, const Style& style) {
  if (style == Style{}) return;  // most widgets have no style of their own
  const Rect clipped = area.intersection(area_);
  for (std::uint16_t y = clipped.y; y < clipped.bottom(); ++y) {
    for (std::uint16_t x = clipped.x; x < clipped.right(); ++x)
      cells_[index_(x, y)].set_style(style);
  }
}

void Buffer::fill(const Rect& area, const Cell& cell) {
  const Rect clipped = area.intersection(area_);
  for (std::uint16_t y = clipped.y; y < clipped.bottom(); ++y) {
    // With no columns, right() - 1 below would name a cell outside the area.
    if (clipped.is_empty()) break;
    // Must run before the row is overwritten, since the empty symbols that mark the pairs are lost
    // then. Only the two edge columns can cut a pair whose other half lies outside.
    unlink_wide_(clipped.x, y);
    unlink_wide_(static_cast<std::uint16_t>(clipped.right() - 1), y);
    for (std::uint16_t x = clipped.x; x < clipped.right(); ++x) cells_[index_(x, y)] = cell;
  }
}

void Buffer::reset() {
  for (Cell& c : cells_) {
    c.symbol.set_char(' ');
    c.fg = colors::kReset;
    c.bg = colors::kReset;
    c.modifier = Modifier::None;
  }
}

void Buffer::resize(const Rect& area) {
  area_ = area;
  cells_.assign(area.area(), Cell{});
}

DiffRange::iterator::iterator(const Buffer* previous, const Buffer* next, std::size_t index)
    : previous_(previous), next_(next), full_(previous->area() != next->area()) {
  // Settles on the first cell to send at once; given the content size, as end() does, the scan
  // falls straight through to the end state.
  advance_(index);
}

// When a wide grapheme on columns 0 and 1 becomes "ab", column 0 is sent with invalidated at 1, so
// column 1 is sent without relying on the comparison. When "ab" becomes a wide grapheme, column 0
// is sent with to_skip at 1 and column 1 is passed over.
void DiffRange::iterator::advance_(std::size_t from) {
  const std::vector<Cell>& next_cells = next_->content();
  const std::vector<Cell>& prev_cells = previous_->content();
  const std::size_t size = next_cells.size();
  const std::size_t width = next_->area().width;
  // Locals rather than members in the loop, and the column kept by counting: this loop runs
  // over every cell of every frame.
  std::size_t column = width == 0 ? 0 : from % width;
  // Both counters resume where the last sent cell left them, as a wide grapheme's effect reaches
  // past the stop.
  std::uint8_t to_skip = to_skip_;
  std::uint8_t invalidated = invalidated_;
  std::size_t i = from;
  for (; i < size; ++i, ++column) {
    if (column == width) column = 0;
    // A wide grapheme never runs on into the next row, so nothing stays pending.
    if (column == 0) to_skip = invalidated = 0;
    const Cell& now = next_cells[i];
    // Keeps the look at i + 1 within the row, and within the vectors at the last cell.
    const bool last_column = column + 1 == width;
    const bool now_wide = !last_column && next_cells[i + 1].is_continuation();
    if (!full_ && to_skip == 0 && invalidated == 0 && now == prev_cells[i]) {
      // Unchanged, nothing pending: the common case. Equal cells are equally wide.
      if (now_wide) to_skip = invalidated = 1;
      continue;
    }
    const bool was_wide = !full_ && !last_column && prev_cells[i + 1].is_continuation();
    const bool send = to_skip == 0 && !now.is_continuation();
    const std::uint8_t now_width = now.is_continuation() ? 0 : (now_wide ? 2 : 1);
    to_skip = now_width == 2 ? 1 : 0;
    const auto covered = std::max<std::uint8_t>(
        {now_width, was_wide ? std::uint8_t{2} : std::uint8_t{1}, invalidated});
    invalidated = static_cast<std::uint8_t>(covered - 1);
    if (send) {
      index_ = i;
      to_skip_ = to_skip;
      invalidated_ = invalidated;
      current_ = {next_->position_of(i), &now, now_width};
      return;
    }
  }
  index_ = size;
  current_ = {};
}

}  // namespace verdrift::tui
