/*
 * Checks a list in which any number of rows can be selected. The check mark comes from each item's
 * own `selected` member, the highlight from an index given to the list, and the two are
 * independent.
 */
#include "app/verdrift_app/common/verdrift_multiple_select_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/verdrift_app/common/styles.hpp"
#include "support/expect_lines.hpp"
#include "tui/widgets/block.hpp"

namespace verdrift::app::common {
namespace {

// The list is a template over its item type and relies on `selected` and on the display_text
// overload below.
struct Choice {
  std::string name;
  bool selected = false;
};
std::string display_text(const Choice& choice) { return choice.name; }

TEST(VerdriftMultipleSelectList, RowsCarryCheckMarks) {
  EXPECT_EQ(multiple_select_row(Choice{"payments", true}).plain(), "[x] payments");
  EXPECT_EQ(multiple_select_row(Choice{"payments", false}).plain(), "[ ] payments");

  const std::vector<Choice> choices = {{"payments", true}, {"orders", false}, {"billing", true}};
  tui::Buffer buffer(tui::Rect(0, 0, 18, 5));
  // The highlight is on index 1, which is not selected, while both its neighbours are: "> "
  // follows the index and "[x]" the item. Without the focus the row has a grey background.
  VerdriftMultipleSelectList<Choice>(tui::widgets::Block::bordered().title(tui::Line("Groups")),
                                     choices, 1, false)
      .render(buffer.area(), buffer);
  EXPECT_LINES(buffer, {
                           "┌Groups──────────┐",
                           "│  [x] payments  │",
                           "│> [ ] orders    │",
                           "│  [x] billing   │",
                           "└────────────────┘",
                       });
  EXPECT_EQ(buffer.at(1, 2).bg, kUnfocusedGrey);
  EXPECT_EQ(buffer.at(1, 1).bg, tui::Color{tui::colors::kReset});
}

}  // namespace
}  // namespace verdrift::app::common
