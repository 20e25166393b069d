/*
 * Opens, moves, confirms and closes a SelectWidgetState over a two-value enum. The tests keep two
 * indexes apart: the highlight moves while the list is open, and confirm makes it the selection.
 * Closing without confirming puts the highlight back on the selected option.
 */
#include "app/verdrift_app/states/select_widget_state.hpp"

#include <gtest/gtest.h>

#include <string>

namespace verdrift::app::states {
namespace {

enum class Host { Gitlab, Github };
// Only the option concept looks at it, so clang sees no call.
[[maybe_unused]] std::string display_text(Host host) {
  return host == Host::Gitlab ? "Gitlab" : "GitHub";
}

TEST(SelectWidgetState, HighlightWrapsAroundWhileOpen) {
  SelectWidgetState<Host> state({Host::Gitlab, Host::Github});
  state.highlight_next();  // closed: nothing
  EXPECT_EQ(state.highlighted, 0U);

  state.open_list();
  EXPECT_TRUE(state.open);
  // With two options, a step back from 0 lands on 1, the last one. The steps forward then go 0, 1,
  // 0, so both ends wrap.
  state.highlight_previous();
  EXPECT_EQ(state.highlighted, 1U);
  state.highlight_next();
  EXPECT_EQ(state.highlighted, 0U);
  state.highlight_next();
  EXPECT_EQ(state.highlighted, 1U);
  state.highlight_next();
  EXPECT_EQ(state.highlighted, 0U);
}

TEST(SelectWidgetState, ConfirmChoosesAndCloseKeepsTheChoice) {
  SelectWidgetState<Host> state({Host::Gitlab, Host::Github});
  state.open_list();
  state.highlight_next();
  state.close();
  EXPECT_FALSE(state.open);
  EXPECT_EQ(state.selected, 0U);
  EXPECT_EQ(state.highlighted, 0U);

  state.open_list();
  state.highlight_next();
  state.confirm();
  EXPECT_FALSE(state.open);
  EXPECT_EQ(state.selected, 1U);
  EXPECT_EQ(state.highlighted, 1U);
  EXPECT_EQ(state.selected_option(), Host::Github);

  state.open_list();
  EXPECT_EQ(state.highlighted, 1U);  // opening starts at the choice
}

TEST(SelectWidgetState, WithoutOptionsConfirmOnlyCloses) {
  SelectWidgetState<Host> state;
  state.open_list();
  state.highlight_next();
  state.highlight_previous();
  EXPECT_EQ(state.highlighted, 0U);
  state.confirm();
  EXPECT_FALSE(state.open);
  EXPECT_EQ(state.selected, 0U);
  // The selected index stays 0 even with no options, so it names nothing here and reading the
  // option throws instead of returning a default.
  EXPECT_THROW((void)state.selected_option(), std::out_of_range);
}

}  // namespace
}  // namespace verdrift::app::states
