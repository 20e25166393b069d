#include "app/verdrift_app/common/verdrift_single_select_list_with_search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/verdrift_app/common/styles.hpp"
#include "support/expect_lines.hpp"
#include "tui/widgets/block.hpp"

namespace verdrift::app::common {
namespace {

using tui::Buffer;
using tui::Rect;

const std::vector<tui::Line> kServices = {
    tui::Line("\u2B50 orders"),
    tui::Line("payment-api"),
    tui::Line("Payments"),
};

Buffer draw(std::string search_text, bool search_active, std::size_t selected) {
  Buffer buffer(Rect(0, 0, 28, 9));
  VerdriftSingleSelectListWithSearch({
                                         .search_block = tui::widgets::Block::bordered(),
                                         .list_block = tui::widgets::Block::bordered(),
                                         .search_text = std::move(search_text),
                                         .items = kServices,
                                         .selected_index = selected,
                                         .focused = true,
                                         .search_active = search_active,
                                     })
      .render(buffer.area(), buffer);
  return buffer;
}

TEST(VerdriftSingleSelectListWithSearch, EmptySearchShowsThePlaceholderAndEveryRow) {
  const Buffer buffer = draw("", false, 0);
  EXPECT_LINES(buffer, {
                           "┌──────────────────────────┐",
                           "│                          │",
                           "│ 🔍 Press \\ to search...  │",
                           "└──────────────────────────┘",
                           "┌──────────────────────────┐",
                           "│> ⭐ orders               │",
                           "│  payment-api             │",
                           "│  Payments                │",
                           "└──────────────────────────┘",
                       });
  // The magnifier takes columns 2 and 3; the placeholder is dimmed in the default colour.
  EXPECT_TRUE(buffer.at(3, 2).is_continuation());
  EXPECT_EQ(buffer.at(5, 2).symbol, "P");
  EXPECT_TRUE(contains(buffer.at(5, 2).modifier, tui::Modifier::Dim));
  EXPECT_EQ(buffer.at(5, 2).fg, tui::Color{tui::colors::kReset});
  EXPECT_TRUE(buffer.at(4, 5).is_continuation());  // the star is two columns wide
}

TEST(VerdriftSingleSelectListWithSearch, SearchTextFiltersRowsIgnoringCase) {
  const Buffer buffer = draw("API", true, 0);
  EXPECT_LINES(buffer, {
                           "┌──────────────────────────┐",
                           "│                          │",
                           "│ 🔍 API█                  │",
                           "└──────────────────────────┘",
                           "┌──────────────────────────┐",
                           "│> payment-api             │",
                           "│                          │",
                           "│                          │",
                           "└──────────────────────────┘",
                       });
  EXPECT_EQ(buffer.at(5, 2).fg, kHighlightGreen);
  EXPECT_FALSE(contains(buffer.at(5, 2).modifier, tui::Modifier::Dim));
  EXPECT_EQ(buffer.at(3, 5).fg, kHighlightGreen);
  EXPECT_EQ(buffer.at(3, 5).bg, kFocusedGrey);
}

TEST(VerdriftSingleSelectListWithSearch, SelectionCountsFilteredRows) {
  const Buffer buffer = draw("pay", false, 1);
  EXPECT_LINES(buffer, {
                           "┌──────────────────────────┐",
                           "│                          │",
                           "│ 🔍 pay█                  │",
                           "└──────────────────────────┘",
                           "┌──────────────────────────┐",
                           "│  payment-api             │",
                           "│> Payments                │",
                           "│                          │",
                           "└──────────────────────────┘",
                       });
  EXPECT_TRUE(contains(buffer.at(5, 2).modifier, tui::Modifier::Dim));
}

TEST(VerdriftSingleSelectListWithSearch, MatchesBySubstringOfTheLowercaseText) {
  struct Case {
    std::string row;
    std::string search;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"payment-api", "API", true},
      {"Payments", "API", false},
      {"Payments", "", true},
      {"payments", " pay", false},       // no trimming
      {"\u00C9COLE", "\u00E9co", true},  // ÉCOLE / éco
      {"\u0130stanbul", "i\u0307st", true},
      {"\u2B50 orders", "ORD", true},
      {"orders", "orders-api", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matches_search(c.row, c.search), c.matches) << c.row << " / " << c.search;
  }
  const auto kept = filter_rows(kServices, "PAY");
  ASSERT_EQ(kept.size(), 2U);
  EXPECT_EQ(kept[0].plain(), "payment-api");
  EXPECT_EQ(kept[1].plain(), "Payments");
}

}  // namespace
}  // namespace verdrift::app::common
