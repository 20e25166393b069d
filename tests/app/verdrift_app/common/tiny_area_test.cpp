// Every widget of the kit draws into a 0x0 and a 1x1 area without failing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/verdrift_app/common/about_popup.hpp"
#include "app/verdrift_app/common/button.hpp"
#include "app/verdrift_app/common/error_popup.hpp"
#include "app/verdrift_app/common/help_popup.hpp"
#include "app/verdrift_app/common/info_block.hpp"
#include "app/verdrift_app/common/select_widget.hpp"
#include "app/verdrift_app/common/text_area_field.hpp"
#include "app/verdrift_app/common/verdrift_multiple_select_list.hpp"
#include "app/verdrift_app/common/verdrift_single_select_list.hpp"
#include "app/verdrift_app/common/verdrift_single_select_list_with_search.hpp"
#include "app/verdrift_app/common/waiting_popup.hpp"
#include "tui/widgets/block.hpp"

namespace verdrift::app::common {
namespace {

// The smallest set of options a selector can show; the overload below gives it a label.
enum class Option { Only };
std::string display_text(Option) { return "Only"; }

// Items for the multiple select list, which needs a `selected` member and a display_text overload.
// Being selected by default, {"a"} and {"b"} are drawn with their check marks.
struct Item {
  std::string name;
  bool selected = true;
};
std::string display_text(const Item& item) { return item.name; }

TEST(WidgetKit, DrawsIntoTinyAreas) {
  // Two-column characters cannot fit into a single cell, which makes this the hardest text for the
  // 1x1 area.
  const states::TextAreaState text("\u65E5\u672C", false);
  states::SelectWidgetState<Option> open_select({Option::Only});
  open_select.open_list();
  const std::vector<Item> items = {{"a"}, {"b"}};
  // The size query reports one cell as well, so the state's own height calculation meets a tiny
  // terminal too. The help and about popups share this state.
  states::ScrollingPopupState popup(about_popup_lines(), [] {
    return std::optional<tui::Size>(tui::Size{1, 1});
  });
  popup.open();

  using Draw = std::function<void(tui::Buffer&)>;
  // Each entry pairs a name for failure messages with a function that draws into the buffer's
  // whole area. Those that capture by reference use the locals above, which outlive the loop. A
  // new widget needs an entry here to be covered.
  const std::vector<std::pair<std::string, Draw>> widgets = {
      {"single",
       [](tui::Buffer& b) {
         VerdriftSingleSelectList(tui::widgets::Block::bordered(), {tui::Line("x")}, 0, true)
             .render(b.area(), b);
       }},
      {"search",
       [](tui::Buffer& b) {
         // The matching rows are a count and a function that makes the row for an index, so the
         // list can ask for just the rows it needs.
         VerdriftSingleSelectListWithSearch(
             {.search_block = tui::widgets::Block::bordered(),
              .list_block = tui::widgets::Block::bordered(),
              .search_text = "x",
              .matching_rows = {1, [](std::size_t) { return tui::Line("x"); }}})
             .render(b.area(), b);
       }},
      {"multiple",
       [&](tui::Buffer& b) {
         VerdriftMultipleSelectList<Item>(tui::widgets::Block::bordered(), items, 1, true)
             .render(b.area(), b);
       }},
      {"select open",
       [&](tui::Buffer& b) { SelectWidget("T", true, open_select).render(b.area(), b); }},
      {"select closed",
       [](tui::Buffer& b) {
         // The temporary state lives until the end of the full expression, so it is still there
         // while render runs.
         SelectWidget("T", true, states::SelectWidgetState<Option>({Option::Only}))
             .render(b.area(), b);
       }},
      {"button", [](tui::Buffer& b) { Button("Save", true, true).render(b.area(), b); }},
      {"info", [](tui::Buffer& b) { InfoBlock({tui::Line("text")}).render(b.area(), b); }},
      {"text field", [&](tui::Buffer& b) { TextAreaField("T", text, true).render(b.area(), b); }},
      {"error",
       [](tui::Buffer& b) {
         draw_error_popup({"E", "m"}).render(b.area(), b);
       }},
      {"waiting", [](tui::Buffer& b) { build_waiting_popup().render(b.area(), b); }},
      {"help", [&](tui::Buffer& b) { draw_help_popup(b, popup); }},
      {"about", [&](tui::Buffer& b) { draw_about_popup(b, popup); }},
  };
  for (const auto& [name, draw] : widgets) {
    for (const tui::Rect area : {tui::Rect(0, 0, 0, 0), tui::Rect(0, 0, 1, 1)}) {
      // The loop runs many draws through the same assertion, so the trace names the widget and the
      // area that failed.
      SCOPED_TRACE(name + " in " + tui::to_string(area));
      tui::Buffer buffer(area);
      draw(buffer);
      // The real test is that draw returns without a crash or an exception; this adds that the
      // buffer was not resized.
      EXPECT_EQ(buffer.area(), area);
    }
  }
}

}  // namespace
}  // namespace verdrift::app::common
