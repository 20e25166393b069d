/*
 * Checks layout arithmetic with exact numbers, from the one-dimensional solver up to placed
 * rectangles. The solver turns constraints and a total into sizes; splitting then lays those sizes
 * along one axis of an area, with margin, spacing and flex applied. The later tests cover the
 * rectangle operations and centring by percentage or by size.
 */
#include "tui/layout.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace verdrift::tui {
namespace {

using C = Constraint;

// One row of the solver table. sizes has an entry per constraint, in the same order, and may add
// up to less than total when nothing can take the rest.
struct SolveCase {
  const char* label;
  std::vector<Constraint> constraints;
  std::uint16_t total;
  std::vector<std::uint16_t> sizes;
};

TEST(LayoutSolve, SharesSpaceByTheDocumentedRules) {
  // In the 200-column header the minimum takes 120, the other 80 split as 26 each with 2 over, and
  // the first two columns get 27. Weights share what lengths leave: 10 less 2 is 8, split 1 to 3
  // as 2 and 6.
  const std::vector<SolveCase> cases = {
      {"window rows: percentage takes what lengths leave",
       {C::length(1), C::length(5), C::percentage(100)},
       40,
       {1, 5, 34}},
      {"header columns share the extra equally, first ones get the rest",
       {C::min(0), C::min(120), C::min(0)},
       200,
       {27, 147, 26}},
      {"header narrower than its minimum: last min gives way first",
       {C::min(0), C::min(120), C::min(0)},
       100,
       {0, 100, 0}},
      {"list column: min holds, percentage shrinks",
       {C::min(40), C::percentage(80)},
       100,
       {40, 60}},
      {"list column: exact", {C::min(40), C::percentage(80)}, 200, {40, 160}},
      {"list column: min absorbs the surplus", {C::min(40), C::percentage(80)}, 300, {60, 240}},
      {"fill by weight", {C::length(2), C::fill(1), C::fill(3)}, 10, {2, 2, 6}},
      {"fill remainder goes to the first", {C::fill(1), C::fill(1)}, 5, {3, 2}},
      {"zero weights count as equal", {C::fill(0), C::fill(0)}, 4, {2, 2}},
      {"fill wins over min for the surplus", {C::min(2), C::fill(1)}, 10, {2, 8}},
      {"max grows up to its bound", {C::max(5), C::length(2)}, 10, {5, 2}},
      {"max takes only what is left", {C::max(5), C::length(2)}, 4, {2, 2}},
      {"percentages round down, rest unused",
       {C::percentage(33), C::percentage(33), C::percentage(33)},
       100,
       {33, 33, 33}},
      {"percentage above 100 counts as 100", {C::percentage(250)}, 7, {7}},
      {"lengths overflow: last gives way", {C::length(3), C::length(3)}, 4, {3, 1}},
      {"percentage gives way before length", {C::percentage(50), C::length(8)}, 10, {2, 8}},
      {"nothing to share", {C::length(3), C::min(2), C::percentage(50)}, 0, {0, 0, 0}},
      {"no constraints", {}, 10, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Layout::solve(c.constraints, c.total), c.sizes) << c.label;
  }
}

TEST(LayoutSplit, PlacesSegmentsWithMarginSpacingAndFlex) {
  const Rect area{2, 3, 20, 10};
  // The last segment asks for all 10 rows, but the lengths have taken 6, so it gets 4 and starts
  // at 3 + 1 + 5 = 9.
  const auto rows = Layout::vertical({C::length(1), C::length(5), C::percentage(100)}).split(area);
  EXPECT_EQ(rows, (std::vector<Rect>{{2, 3, 20, 1}, {2, 4, 20, 5}, {2, 9, 20, 4}}));

  // The margin comes off first, leaving 18 by 8 at (3, 4). The second segment then starts at 3 + 4
  // + 2 = 9.
  const auto spaced =
      Layout::horizontal({C::length(4), C::length(4)}).spacing(2).margin({1, 1}).split(area);
  EXPECT_EQ(spaced, (std::vector<Rect>{{3, 4, 4, 8}, {9, 4, 4, 8}}));

  // Half of the 14 free columns goes in front, so x is 2 + 7 = 9.
  const auto centred = Layout::horizontal({C::length(6)}).flex(Flex::Center).split(area);
  EXPECT_EQ(centred, (std::vector<Rect>{{9, 3, 6, 10}}));
  const auto at_end = Layout::vertical({C::length(6)}).flex(Flex::End).split(area);
  EXPECT_EQ(at_end, (std::vector<Rect>{{2, 7, 20, 6}}));

  // Spacing larger than the area never makes a segment reach outside it.
  for (const Rect& r :
       Layout::horizontal({C::length(1), C::length(1), C::length(1)}).spacing(30).split(area)) {
    EXPECT_LE(r.right(), area.right()) << to_string(r);
  }
  // An empty area still gives one rectangle per constraint, so indexing the result by constraint
  // stays valid.
  EXPECT_EQ(Layout::vertical({C::min(3), C::fill(1)}).split(Rect{}), (std::vector<Rect>{{}, {}}));
}

TEST(LayoutRect, ArithmeticSaturatesInsteadOfGoingNegative) {
  const Rect r{10, 10, 5, 3};
  EXPECT_EQ(r.inner({1, 1}), (Rect{11, 11, 3, 1}));
  // Three columns off both sides of a width of 5 would be -1; the width has to stop at 0, because
  // an unsigned value would wrap to a huge one.
  EXPECT_TRUE(r.inner({3, 0}).is_empty());
  EXPECT_TRUE(r.inner({0, 2}).is_empty());
  EXPECT_EQ(r.union_with(r.inner({9, 9})), r);  // an over-large margin stays inside
  EXPECT_EQ(r.intersection({12, 8, 10, 4}), (Rect{12, 10, 3, 2}));
  // Right and bottom edges are exclusive: a rectangle ending at 10 shares no cell with one
  // starting at 10.
  EXPECT_TRUE(r.intersection({0, 0, 10, 10}).is_empty());
  EXPECT_FALSE(r.intersects({15, 10, 3, 3}));
  EXPECT_EQ(r.union_with({0, 0, 1, 1}), (Rect{0, 0, 15, 13}));
  // Moving left by 20 from x = 10 stops at 0 and keeps the full size.
  EXPECT_EQ(r.offset(-20, 2), (Rect{0, 12, 5, 3}));
  // A rectangle that would pass the coordinate limit is cut at it.
  EXPECT_EQ(Rect(65530, 0, 100, 1).right(), 65535);
}

TEST(LayoutCentredRect, CutsAPercentageOrASizeFromTheMiddle) {
  const Rect screen{0, 0, 200, 50};
  // Help popup: 62 % wide, 64 % high.
  EXPECT_EQ(centered_rect(62, 64, screen), (Rect{38, 9, 124, 32}));
  EXPECT_EQ(centered_rect(100, 100, screen), screen);
  // Halves round down: 25 free rows put 12 above and 13 below.
  EXPECT_EQ(centered_rect(0, 50, screen), (Rect{100, 12, 0, 25}));
  EXPECT_EQ(centered_rect_of_size({56, 16}, screen), (Rect{72, 17, 56, 16}));
  EXPECT_EQ(centered_rect_of_size({56, 16}, Rect{5, 5, 20, 7}), (Rect{5, 5, 20, 7}));
  EXPECT_EQ(centered_rect_of_size({3, 3}, Rect{0, 0, 4, 4}), (Rect{0, 0, 3, 3}));
}

}  // namespace
}  // namespace verdrift::tui
