/*
 * Does the geometry of cell rectangles and divides one into a row or column of segments. A split
 * takes off margin and spacing, has solve() turn the constraints into sizes, then walks along the
 * axis turning sizes into positions. solve() sets base sizes, takes back any excess, then hands
 * out what is left, with helpers that update the sizes and the remaining count in place. Sizes
 * stay 32 bits wide until the end, so sums have room beyond 65535.
 */
#include "tui/layout.hpp"

#include <algorithm>
#include <cstddef>

namespace verdrift::tui {

namespace {

using Kind = Constraint::Kind;

std::uint16_t to_u16(std::uint32_t v) {
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(v, 0xFFFF));
}

// The comparison comes first because the operands are unsigned: 3 - 5 would wrap and end up as
// 65535 instead of 0.
std::uint16_t sub_sat(std::uint32_t a, std::uint32_t b) { return to_u16(a > b ? a - b : 0); }

// Gives back `excess` cells by shrinking the segments of `kind`, last segment first.
void give_way(const std::vector<Constraint>& constraints, std::vector<std::uint32_t>& sizes,
              Kind kind, std::uint32_t& excess) {
  // The index is unsigned, so the decrement sits in the test and an empty list never enters the
  // body. Two Lengths of 5 with an excess of 7 become 3 and 0.
  for (std::size_t i = constraints.size(); i-- > 0 && excess > 0;) {
    if (constraints[i].kind != kind) continue;
    const std::uint32_t cut = std::min(sizes[i], excess);
    sizes[i] -= cut;
    excess -= cut;
  }
}

// Shares `leftover` among the segments selected by `weights` (index, weight) in proportion to
// the weights; remainders go one cell at a time to the first ones.
void share(std::vector<std::uint32_t>& sizes,
           const std::vector<std::pair<std::size_t, std::uint32_t>>& weights,
           std::uint32_t& leftover) {
  if (weights.empty() || leftover == 0) return;
  std::uint64_t total_weight = 0;
  for (const auto& [index, weight] : weights) total_weight += weight;
  const bool equal = total_weight == 0;
  if (equal) total_weight = weights.size();
  std::uint32_t given = 0;
  for (const auto& [index, weight] : weights) {
    const std::uint64_t w = equal ? 1 : weight;
    // Multiplying before dividing loses less to rounding, and 64 bits leave room for the product.
    // Ten cells over weights 1, 1, 1 give 3 each; the one left goes to the first segment below.
    const auto part = static_cast<std::uint32_t>(std::uint64_t{leftover} * w / total_weight);
    sizes[index] += part;
    given += part;
  }
  // Each share lost less than one cell to rounding, so the rest is smaller than the number
  // of segments that take part.
  std::uint32_t rest = leftover - given;
  for (const auto& [index, weight] : weights) {
    if (rest == 0) break;
    // A zero weight beside non-zero ones gets no share, so it must not pick up a rounding cell
    // either.
    if (!equal && weight == 0) continue;
    ++sizes[index];
    --rest;
  }
  leftover = rest;
}

}  // namespace

Rect Rect::inner(Margin margin) const {
  // The origin moves by at most half the extent, so an oversized margin cannot push it outside:
  // width 5 with margin 3 shifts by 2 and leaves width 0.
  const std::uint16_t dx = std::min<std::uint16_t>(margin.horizontal, width / 2);
  const std::uint16_t dy = std::min<std::uint16_t>(margin.vertical, height / 2);
  return {static_cast<std::uint16_t>(x + dx), static_cast<std::uint16_t>(y + dy),
          sub_sat(width, 2U * margin.horizontal), sub_sat(height, 2U * margin.vertical)};
}

Rect Rect::intersection(const Rect& other) const {
  const std::uint16_t x1 = std::max(x, other.x);
  const std::uint16_t y1 = std::max(y, other.y);
  const std::uint16_t x2 = std::min(right(), other.right());
  const std::uint16_t y2 = std::min(bottom(), other.bottom());
  // Must precede the subtraction, which would wrap for rectangles that lie apart. Ones that merely
  // touch have equal edges and count as not overlapping.
  if (x2 <= x1 || y2 <= y1) return {x1, y1, 0, 0};
  return {x1, y1, static_cast<std::uint16_t>(x2 - x1), static_cast<std::uint16_t>(y2 - y1)};
}

Rect Rect::union_with(const Rect& other) const {
  const std::uint16_t x1 = std::min(x, other.x);
  const std::uint16_t y1 = std::min(y, other.y);
  const std::uint16_t x2 = std::max(right(), other.right());
  const std::uint16_t y2 = std::max(bottom(), other.bottom());
  return {x1, y1, static_cast<std::uint16_t>(x2 - x1), static_cast<std::uint16_t>(y2 - y1)};
}

Rect Rect::offset(int dx, int dy) const {
  const auto move = [](std::uint16_t v, int d) {
    return static_cast<std::uint16_t>(std::clamp(int{v} + d, 0, 0xFFFF));
  };
  return {move(x, dx), move(y, dy), width, height};
}

std::string to_string(const Rect& rect) {
  return "Rect(" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
         std::to_string(rect.width) + " x " + std::to_string(rect.height) + ")";
}

std::vector<std::uint16_t> Layout::solve(const std::vector<Constraint>& constraints,
                                         std::uint16_t total) {
  std::vector<std::uint32_t> sizes(constraints.size(), 0);
  std::uint32_t used = 0;
  for (std::size_t i = 0; i < constraints.size(); ++i) {
    const Constraint c = constraints[i];
    switch (c.kind) {
      case Kind::Length:
      case Kind::Min:
        sizes[i] = c.value;
        break;
      case Kind::Percentage:
        sizes[i] = std::uint32_t{total} * std::min<std::uint16_t>(c.value, 100) / 100;
        break;
      case Kind::Max:
      case Kind::Fill:
        sizes[i] = 0;
        break;
    }
    used += sizes[i];
  }
  if (used > total) {
    std::uint32_t excess = used - total;
    // Only these kinds can have a non-zero size so far, so the three passes absorb the whole
    // excess and used can then be set to total.
    for (Kind kind : {Kind::Percentage, Kind::Length, Kind::Min})
      give_way(constraints, sizes, kind, excess);
    used = total;
  }
  std::uint32_t leftover = total - used;
  for (std::size_t i = 0; i < constraints.size() && leftover > 0; ++i) {
    if (constraints[i].kind != Kind::Max) continue;
    const std::uint32_t grow = std::min<std::uint32_t>(constraints[i].value, leftover);
    sizes[i] = grow;
    leftover -= grow;
  }
  std::vector<std::pair<std::size_t, std::uint32_t>> fills;
  std::vector<std::pair<std::size_t, std::uint32_t>> mins;
  for (std::size_t i = 0; i < constraints.size(); ++i) {
    if (constraints[i].kind == Kind::Fill) fills.emplace_back(i, constraints[i].value);
    if (constraints[i].kind == Kind::Min) mins.emplace_back(i, 1);
  }
  // Min segments grow only when there is no Fill. Total 10 with Min(2) and Min(3) leaves 5: each
  // gets 2 and the first also the odd cell, ending at 5 and 5.
  share(sizes, fills.empty() ? mins : fills, leftover);

  std::vector<std::uint16_t> out(sizes.size());
  std::transform(sizes.begin(), sizes.end(), out.begin(), to_u16);
  return out;
}

std::vector<Rect> Layout::split(const Rect& area) const {
  const Rect inner = area.inner(margin_);
  const bool vertical = direction_ == Direction::Vertical;
  const std::uint16_t extent = vertical ? inner.height : inner.width;
  const std::size_t gaps = constraints_.empty() ? 0 : constraints_.size() - 1;
  const std::uint32_t spacing_total =
      std::min<std::uint32_t>(std::uint32_t{spacing_} * static_cast<std::uint32_t>(gaps), extent);
  const std::vector<std::uint16_t> sizes = solve(constraints_, sub_sat(extent, spacing_total));

  std::uint32_t used = spacing_total;
  for (std::uint16_t s : sizes) used += s;
  const std::uint32_t free = extent > used ? extent - used : 0;
  std::uint32_t pos = vertical ? inner.y : inner.x;
  // Extent 10 with Lengths 3 and 2 and spacing 1 uses 6, so 4 cells are free and Center starts 2
  // cells in.
  if (flex_ == Flex::Center) pos += free / 2;
  if (flex_ == Flex::End) pos += free;

  const auto limit = std::uint32_t{vertical ? inner.bottom() : inner.right()};
  std::vector<Rect> out;
  out.reserve(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // Spacing was capped only as a sum, while pos advances by the full gap and can pass the end.
    // Extent 4, spacing 3 and three segments give starts 0, 3 and 4 (not 6). Clamping start also
    // keeps limit - start from wrapping.
    const std::uint16_t start = to_u16(std::min(pos, limit));
    const std::uint16_t size = to_u16(std::min<std::uint32_t>(sizes[i], limit - start));
    out.push_back(vertical ? Rect{inner.x, start, inner.width, size}
                           : Rect{start, inner.y, size, inner.height});
    pos += sizes[i];
    if (i + 1 < sizes.size()) pos += spacing_;
  }
  return out;
}

Rect centered_rect(std::uint16_t percent_x, std::uint16_t percent_y, const Rect& area) {
  const auto part = [](std::uint16_t extent, std::uint16_t percent) {
    return static_cast<std::uint16_t>(std::uint32_t{extent} *
                                      std::min<std::uint16_t>(percent, 100) / 100);
  };
  return centered_rect_of_size({part(area.width, percent_x), part(area.height, percent_y)}, area);
}

Rect centered_rect_of_size(Size size, const Rect& area) {
  const std::uint16_t w = std::min(size.width, area.width);
  const std::uint16_t h = std::min(size.height, area.height);
  // Width 5 in an area 10 wide leaves 5 cells: 2 go to the left and 3 to the right.
  return {static_cast<std::uint16_t>(area.x + (area.width - w) / 2),
          static_cast<std::uint16_t>(area.y + (area.height - h) / 2), w, h};
}

}  // namespace verdrift::tui
