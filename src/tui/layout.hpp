#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace verdrift::tui {

struct Position {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

struct Size {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Space taken off each side by `Rect::inner`.
struct Margin {
  std::uint16_t horizontal = 0;  // columns off the left and off the right
  std::uint16_t vertical = 0;    // rows off the top and off the bottom
};

// A rectangle of cells. Geometry never goes negative and never wraps: every operation
// saturates at zero, and the constructor shrinks a rectangle that would reach past 65535.
struct Rect {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;

  constexpr Rect() = default;
  constexpr Rect(std::uint16_t x_, std::uint16_t y_, std::uint16_t width_, std::uint16_t height_)
      : x(x_), y(y_), width(clamp_extent(x_, width_)), height(clamp_extent(y_, height_)) {}
  constexpr static Rect from_size(Size size) { return {0, 0, size.width, size.height}; }

  constexpr std::uint16_t left() const { return x; }
  constexpr std::uint16_t top() const { return y; }
  // One past the last column / row.
  constexpr std::uint16_t right() const { return static_cast<std::uint16_t>(x + width); }
  constexpr std::uint16_t bottom() const { return static_cast<std::uint16_t>(y + height); }
  constexpr std::uint32_t area() const { return std::uint32_t{width} * height; }
  constexpr bool is_empty() const { return width == 0 || height == 0; }
  constexpr Size size() const { return {width, height}; }
  constexpr bool contains(Position p) const {
    return p.x >= x && p.x < right() && p.y >= y && p.y < bottom();
  }

  // The rectangle shrunk by `margin` on each side; empty (at the centre) when it does not fit.
  Rect inner(Margin margin) const;
  // Cells in both rectangles; an empty rectangle when they do not overlap.
  Rect intersection(const Rect& other) const;
  bool intersects(const Rect& other) const { return !intersection(other).is_empty(); }
  // The smallest rectangle holding both.
  Rect union_with(const Rect& other) const;
  // Moved by (dx, dy), saturating at zero and at the coordinate limit.
  Rect offset(int dx, int dy) const;

  friend bool operator==(const Rect&, const Rect&) = default;

 private:
  constexpr static std::uint16_t clamp_extent(std::uint16_t origin, std::uint16_t extent) {
    const std::uint32_t limit = std::numeric_limits<std::uint16_t>::max() - origin;
    return extent > limit ? static_cast<std::uint16_t>(limit) : extent;
  }
};

std::string to_string(const Rect& rect);  // "Rect(x, y, w x h)" for test output

// How one segment of a split is sized. See `Layout::split` for how they combine.
struct Constraint {
  enum class Kind : std::uint8_t { Length, Min, Max, Percentage, Fill };
  Kind kind = Kind::Length;
  std::uint16_t value = 0;

  static constexpr Constraint length(std::uint16_t n) { return {Kind::Length, n}; }
  static constexpr Constraint min(std::uint16_t n) { return {Kind::Min, n}; }
  static constexpr Constraint max(std::uint16_t n) { return {Kind::Max, n}; }
  // Percent of the space being split (values above 100 count as 100), rounded down.
  static constexpr Constraint percentage(std::uint16_t p) { return {Kind::Percentage, p}; }
  // A share of the leftover space, in proportion to `weight`.
  static constexpr Constraint fill(std::uint16_t weight) { return {Kind::Fill, weight}; }

  friend bool operator==(const Constraint&, const Constraint&) = default;
};

enum class Direction : std::uint8_t { Vertical, Horizontal };

// Where the segments sit when they do not use the whole space.
enum class Flex : std::uint8_t { Start, Center, End };

// Splits a rectangle into consecutive segments along one direction.
//
// Rules, applied to the space S left after the margin and the spacing between segments:
// 1. Every segment starts at its base size: Length(n) and Min(n) at n, Percentage(p) at
//    floor(S * p / 100), Max(n) and Fill at 0.
// 2. If the bases exceed S, segments give way in this order until they fit: Percentage,
//    then Length, then Min; within one kind the last segment gives way first.
// 3. Space left over goes, in this order: to each Max(n) up to n (first to last); then to
//    the Fill segments in proportion to their weights (all weights 0 count as equal); if
//    there are none, to the Min segments in equal shares. Remainders of a share go one cell
//    at a time to the first segments.
// 4. Whatever is still left stays empty, placed according to `flex` (default: at the end).
class Layout {
 public:
  Layout(Direction direction, std::vector<Constraint> constraints)
      : direction_(direction), constraints_(std::move(constraints)) {}
  static Layout vertical(std::vector<Constraint> constraints) {
    return {Direction::Vertical, std::move(constraints)};
  }
  static Layout horizontal(std::vector<Constraint> constraints) {
    return {Direction::Horizontal, std::move(constraints)};
  }

  Layout& margin(Margin m) {
    margin_ = m;
    return *this;
  }
  Layout& spacing(std::uint16_t cells) {
    spacing_ = cells;
    return *this;
  }
  Layout& flex(Flex f) {
    flex_ = f;
    return *this;
  }

  // One rectangle per constraint, in order; each spans the whole cross-direction extent.
  std::vector<Rect> split(const Rect& area) const;

  // Segment sizes for a space of `total` cells (rules 1 to 3); exposed for tests.
  static std::vector<std::uint16_t> solve(const std::vector<Constraint>& constraints,
                                          std::uint16_t total);

 private:
  Direction direction_;
  std::vector<Constraint> constraints_;
  Margin margin_;
  std::uint16_t spacing_ = 0;
  Flex flex_ = Flex::Start;
};

// A rectangle of percent_x of the width and percent_y of the height of `area` (rounded
// down), centred in it (an odd leftover cell goes below / to the right).
Rect centered_rect(std::uint16_t percent_x, std::uint16_t percent_y, const Rect& area);

// A rectangle of the given size (capped at the area's), centred in `area` the same way.
Rect centered_rect_of_size(Size size, const Rect& area);

}  // namespace verdrift::tui
