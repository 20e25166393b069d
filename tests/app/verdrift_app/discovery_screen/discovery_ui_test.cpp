/*
 * Draws whole wizard screens into a memory buffer and looks for texts, colours and borders in it,
 * so no terminal is needed. Tests typically bring the wizard into a state with keys or injected
 * results, call `draw`, and search the buffer through the helpers. A buffer is a snapshot: after
 * further keys it must be drawn again, or the checks read the old picture. Positions are found by
 * text and offsets are counted from there, so the checks do not depend on where the layout puts an
 * element.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/verdrift_app/common/styles.hpp"
#include "app/verdrift_app/discovery_screen/wizard_fixture.hpp"
#include "app/verdrift_app/discovery_screen/wizard_frame.hpp"
#include "support/expect_lines.hpp"

namespace verdrift::app::discovery_screen {
namespace {

using client::gitlab::GitlabClientError;
using testing::Wizard;
namespace discovery = services::discovery_service;

// Text colours the tests expect: light red for hints and errors, white for a button that can be
// used, dark grey for a disabled one.
const tui::Color kLightRed{tui::NamedColor::LightRed};
const tui::Color kWhite{tui::NamedColor::White};
const tui::Color kDarkGray{tui::NamedColor::DarkGray};

tui::Buffer draw(const DiscoveryScreen& screen) {
  tui::Buffer buffer(tui::Rect(0, 0, 160, 40));
  ui::draw(buffer, screen, buffer.area());
  return buffer;
}

// Where an ASCII text starts on screen.
std::optional<tui::Position> find_text(const tui::Buffer& buffer, std::string_view text) {
  const tui::Rect area = buffer.area();
  // Scans from the top row down and from left to right, so the first hit wins when a text occurs
  // twice.
  for (std::uint16_t y = area.y; y < area.bottom(); ++y) {
    // The last start column still leaves room for the whole text: 4 letters in 160 columns are
    // tried up to column 156. A text wider than the area is never compared.
    for (std::uint16_t x = area.x; x + text.size() <= area.right(); ++x) {
      bool match = true;
      for (std::size_t i = 0; i < text.size() && match; ++i) {
        // Compares one cell with one byte, which is why the text must be ASCII: a symbol of
        // several bytes equals no single byte.
        match = buffer.at(static_cast<std::uint16_t>(x + i), y).symbol.view() == text.substr(i, 1);
      }
      if (match) return tui::Position{x, y};
    }
  }
  return std::nullopt;
}

// The button caption `label` on the row of the Back button.
tui::Color fg_of_button_beside_back(const tui::Buffer& buffer, std::string_view label) {
  const auto back = find_text(buffer, "Back");
  EXPECT_TRUE(back.has_value());
  // EXPECT does not stop the function, so an empty position must be caught before it is read.
  if (!back) return {};
  // Stays on Back's row and to its right, because the caption may occur elsewhere: "Next" is also
  // part of "Next/Prev" in the instruction line.
  for (std::uint16_t x = back->x; x + label.size() <= buffer.area().right(); ++x) {
    bool match = true;
    for (std::size_t i = 0; i < label.size() && match; ++i) {
      match =
          buffer.at(static_cast<std::uint16_t>(x + i), back->y).symbol.view() == label.substr(i, 1);
    }
    if (match) return buffer.at(x, back->y).fg;
  }
  ADD_FAILURE() << label << " not beside Back";
  return {};
}

// Gives the colour of the first letter of the first hit. A missing text fails the test but still
// returns a default colour, so the caller carries on.
tui::Color fg_at_text(const tui::Buffer& buffer, std::string_view text) {
  const auto at = find_text(buffer, text);
  EXPECT_TRUE(at.has_value()) << text;
  return at ? buffer.at(at->x, at->y).fg : tui::Color{};
}

TEST(DiscoveryUi, FrameTitleStepTitleAndInstructionLine) {
  Wizard wizard;
  const auto buffer = draw(wizard.screen);
  EXPECT_TRUE(find_text(buffer, "Services discovery").has_value());
  EXPECT_TRUE(find_text(buffer, "Step 1: Configure repository").has_value());
  // Spells the pairs with a plain hyphen between them and must not be found; `hint` is the first
  // pair alone.
  const auto key = find_text(buffer, "<Tab>/<S-Tab> Next/Prev - <Enter> Interact");
  const auto hint = find_text(buffer, "<Tab>/<S-Tab> Next/Prev");
  ASSERT_TRUE(hint.has_value());
  EXPECT_FALSE(key.has_value()) << "pairs are separated by a box-drawing line";
  // "<Tab>/<S-Tab> " is 14 characters long, so this is the N of "Next": the description is blue
  // and bold, while the key keeps the default colour.
  const auto& description = buffer.at(static_cast<std::uint16_t>(hint->x + 14), hint->y);
  EXPECT_EQ(description.fg, tui::Color{tui::NamedColor::Blue});
  EXPECT_EQ(description.modifier, tui::Modifier::Bold);
  EXPECT_EQ(buffer.at(hint->x, hint->y).fg, tui::Color{});
  EXPECT_TRUE(find_text(buffer, "Select the repository provider.").has_value());
  EXPECT_TRUE(find_text(buffer, "Gitlab").has_value());
}

TEST(DiscoveryUi, BlankBaseUrlDisablesStartAndShowsTheHintUntilOneCharacter) {
  Wizard wizard;
  wizard.press({Action::Tab});
  wizard.clear_field();
  wizard.type(" ");
  auto buffer = draw(wizard.screen);
  EXPECT_EQ(fg_at_text(buffer, "Start discovery!"), kDarkGray);
  EXPECT_EQ(fg_at_text(buffer, "Fill the repository base URL to enable the discovery."), kLightRed);
  wizard.type("x");
  buffer = draw(wizard.screen);
  EXPECT_EQ(fg_at_text(buffer, "Start discovery!"), kWhite);
  EXPECT_FALSE(find_text(buffer, "Fill the repository base URL").has_value());
}

TEST(DiscoveryUi, WaitingPopupWhileATaskRunsAndTheHelpPopupAboveIt) {
  Wizard wizard;
  wizard.press({Action::BackTab, Action::Enter});  // the result is left in the queue
  ASSERT_TRUE(wizard.screen.busy());
  auto buffer = draw(wizard.screen);
  EXPECT_TRUE(find_text(buffer, "Please wait!").has_value());
  wizard.press({Action::Char('H')});
  buffer = draw(wizard.screen);
  EXPECT_TRUE(find_text(buffer, "show or close this help window").has_value());
  EXPECT_TRUE(find_text(buffer, "select or deselect the highlighted item").has_value());
}

TEST(DiscoveryUi, GroupRowsShowTheirMarksAndTheListBorderIsGreenOnlyWithTheFocus) {
  Wizard wizard;
  wizard.load_groups({{"payments", 1}, {"ledger", 2}});
  wizard.press({Action::Down, Action::Enter});
  auto buffer = draw(wizard.screen);
  const auto first = find_text(buffer, "[x] payments");
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(find_text(buffer, "> [ ] ledger").has_value());
  // The row starts with the border, the cursor mark and a space, so the list's corner is 3 columns
  // left of the first "[x]" and one row up. The position is reused for the second picture.
  const auto corner = [&](const tui::Buffer& b) {
    return b.at(static_cast<std::uint16_t>(first->x - 3), static_cast<std::uint16_t>(first->y - 1));
  };
  EXPECT_EQ(corner(buffer).symbol.view(), "┌");
  EXPECT_EQ(corner(buffer).fg, common::kFocusGreen);
  wizard.press({Action::Tab});
  buffer = draw(wizard.screen);
  EXPECT_EQ(corner(buffer).fg, tui::Color{});
  EXPECT_TRUE(find_text(buffer, "Return to the previous step.").has_value());
}

TEST(DiscoveryUi, LongListScrollsToKeepTheCursorOnTheLastVisibleRow) {
  Wizard wizard;
  std::vector<discovery::Group> groups;
  for (std::uint64_t i = 0; i < 500; ++i) groups.push_back({"group-" + std::to_string(i), i});
  wizard.load_groups(groups);
  // Sixty Downs from row 0 end on group-60, far below what 40 rows can show.
  for (int i = 0; i < 60; ++i) wizard.press({Action::Down});
  auto buffer = draw(wizard.screen);
  const auto cursor_row = find_text(buffer, "> [x] group-60");
  ASSERT_TRUE(cursor_row.has_value());
  EXPECT_EQ(buffer.at(cursor_row->x, static_cast<std::uint16_t>(cursor_row->y + 1)).symbol.view(),
            "─")
      << "the cursor's row is the last one in view, just above the bottom border";
  EXPECT_FALSE(find_text(buffer, "[x] group-0 ").has_value());
  // This Up and the sixty below make 61: sixty return to row 0 and the last wraps to group-499.
  wizard.press({Action::Up});
  for (int i = 0; i < 60; ++i) wizard.press({Action::Up});
  buffer = draw(wizard.screen);
  EXPECT_TRUE(find_text(buffer, "> [x] group-499").has_value()) << "Up from the top wraps";
}

TEST(DiscoveryUi, EmptyOrganizationListPromisesPersonalReposWithNextFocused) {
  Wizard wizard;
  // Chooses GitHub, whose empty list means personal repositories rather than nothing at all.
  wizard.press({Action::Enter, Action::Down, Action::Enter});
  wizard.load_groups({});
  const auto buffer = draw(wizard.screen);
  EXPECT_TRUE(find_text(buffer, "Will retrieve only personal repos").has_value());
  const auto next = find_text(buffer, "Next");
  ASSERT_TRUE(next.has_value());
  // The button's border runs one row above its caption and is green while the button has the
  // focus.
  EXPECT_EQ(buffer.at(next->x, static_cast<std::uint16_t>(next->y - 1)).fg, common::kFocusGreen);
  EXPECT_TRUE(find_text(buffer, "Verdrift will discover personal").has_value());
}

TEST(DiscoveryUi, DeselectingEveryServiceDisablesNextWithAHint) {
  Wizard wizard;
  wizard.load_groups({{"payments", 1}});
  wizard.load_services({"billing"});
  wizard.press({Action::Enter});
  auto buffer = draw(wizard.screen);
  EXPECT_EQ(fg_at_text(buffer, "Select at least one service to continue."), kLightRed);
  EXPECT_EQ(fg_of_button_beside_back(buffer, "Next"), kDarkGray);
  wizard.press({Action::Enter});
  buffer = draw(wizard.screen);
  EXPECT_FALSE(find_text(buffer, "Select at least one service").has_value());
  EXPECT_EQ(fg_of_button_beside_back(buffer, "Next"), kWhite);
}

TEST(DiscoveryUi, TemplateHintsRefuseWhatIsNotAUrlAndWarnOfAMissingPlaceholder) {
  Wizard wizard;
  wizard.reach_save_step();
  // An empty PROD field stands for nothing: it says how to fill it, and Save waits.
  auto buffer = draw(wizard.screen);
  EXPECT_EQ(fg_of_button_beside_back(buffer, "Save"), kDarkGray);
  EXPECT_EQ(fg_at_text(buffer, "Fill the PROD template to enable save."), kLightRed);
  EXPECT_TRUE(find_text(buffer, "Tab from the QA template copies it here").has_value());

  wizard.clear_field();
  wizard.type("qa.example.com/{servicename}");
  buffer = draw(wizard.screen);
  EXPECT_EQ(fg_of_button_beside_back(buffer, "Save"), kDarkGray);
  EXPECT_EQ(fg_at_text(buffer, "The QA template must be an absolute http(s) URL."), kLightRed);

  wizard.clear_field();
  wizard.type("https://qa.example.com/version");
  wizard.press({Action::Tab});
  // Tab has just copied the QA template here. Typing another host keeps the two templates
  // different, so the hint shown is the one about the placeholder.
  wizard.clear_field();
  wizard.type("https://prod.example.com/version");
  buffer = draw(wizard.screen);
  EXPECT_EQ(fg_of_button_beside_back(buffer, "Save"), kWhite) << "a warning does not block";
  EXPECT_EQ(fg_at_text(buffer, "No {servicename}: every service would share one URL."), kLightRed);
}

TEST(DiscoveryUi, TwoEqualTemplatesAreSavedOnlyOnASecondEnter) {
  Wizard wizard;
  wizard.reach_save_step();
  wizard.press({Action::Tab});  // the PROD field starts as a copy of the QA template
  auto buffer = draw(wizard.screen);
  EXPECT_EQ(fg_at_text(buffer, "Both templates are the same: nothing to compare."), kLightRed);
  EXPECT_EQ(fg_of_button_beside_back(buffer, "Save"), kWhite);

  wizard.press({Action::Tab, Action::Tab, Action::Tab, Action::Enter});
  EXPECT_FALSE(wizard.screen.busy()) << "the first Enter only asks";
  buffer = draw(wizard.screen);
  EXPECT_EQ(fg_at_text(buffer, "Both templates are the same: Enter again saves."), kLightRed);

  // Editing a template withdraws the question; white space around it makes no difference.
  wizard.press({Action::Tab, Action::Tab});
  // The space lands at the end of the PROD template: Tab from QA did not copy over it, since it
  // was not blank.
  wizard.type(" ");
  buffer = draw(wizard.screen);
  EXPECT_TRUE(find_text(buffer, "Both templates are the same: nothing to compare.").has_value());
  // The edit has withdrawn the question, so this Enter asks once more and the next one saves.
  wizard.press({Action::Tab, Action::Tab, Action::Tab, Action::Enter});
  EXPECT_FALSE(wizard.screen.busy());
  wizard.press({Action::Enter});
  EXPECT_TRUE(wizard.screen.busy());
  ASSERT_TRUE(wizard.deliver_next());
  ASSERT_EQ(wizard.sink->written().size(), 1U);
  // White space is ignored when the templates are compared but not cut off when they are saved.
  EXPECT_EQ(wizard.sink->written()[0].prod_url, wizard.sink->written()[0].qa_url + " ");
}

TEST(DiscoveryUi, EachErrorShowsOnlyOnTheElementThatStartedItsTask) {
  const auto gitlab_error = discovery::DiscoveryError::gitlab(GitlabClientError::Generic);
  struct Case {
    const char* what;
    void (*reach)(Wizard&, const discovery::DiscoveryError&);
    const char* prefix;
    Action away;
  };
  const std::vector<Case> cases = {
      {"groups error on Start",
       [](Wizard& w, const discovery::DiscoveryError& e) {
         // Hands the error straight to the screen as a finished task would, then wraps back from
         // the first stop to the button that starts it.
         w.screen.groups_loaded(DiscoveryGroupsLoaded{tl::unexpected(e)});
         w.press({Action::BackTab});
       },
       "Discovery error: Generic error", Action::Tab},
      {"services error on Next",
       [](Wizard& w, const discovery::DiscoveryError& e) {
         w.load_groups({{"a", 1}});
         w.screen.services_loaded(DiscoveryServicesLoaded{tl::unexpected(e)});
         w.press({Action::BackTab});
       },
       "Discovery error: Generic error", Action::Tab},
      {"save error on Save",
       [](Wizard& w, const discovery::DiscoveryError&) {
         w.reach_save_step();
         w.screen.sink_completed(
             DiscoverySinkCompleted{tl::unexpected(discovery::DiscoveryError::sink())});
         w.press({Action::BackTab});
       },
       "Save error: Could not persist", Action::Tab},
  };
  for (const auto& c : cases) {
    Wizard wizard;
    c.reach(wizard, gitlab_error);
    auto buffer = draw(wizard.screen);
    EXPECT_EQ(fg_at_text(buffer, c.prefix), kLightRed) << c.what;
    wizard.press({c.away});
    buffer = draw(wizard.screen);
    EXPECT_FALSE(find_text(buffer, c.prefix).has_value()) << c.what;
    // The screen keeps the error while the focus is away; only the drawing depends on the focus.
    wizard.press({Action::BackTab});
    buffer = draw(wizard.screen);
    EXPECT_TRUE(find_text(buffer, c.prefix).has_value()) << c.what << " shows again";
  }
}

TEST(DiscoveryUi, OpenDropdownListsBothHostsOverTheRowsBelow) {
  Wizard wizard;
  wizard.press({Action::Enter, Action::Down});
  const auto buffer = draw(wizard.screen);
  EXPECT_TRUE(find_text(buffer, "Select Repository").has_value());
  EXPECT_TRUE(find_text(buffer, "> GitHub").has_value());
}

// Drawn into a corner of a larger buffer, a tiny area keeps the wizard inside it.
TEST(DiscoveryUi, TinyAreasDrawOnlyInsideTheirArea) {
  Wizard wizard;
  wizard.load_groups({{"a", 1}});
  // The areas start at column 3, row 2, so drawing that wrongly began at the buffer's origin would
  // show up outside them. In the empty area no cell is inside, and any change at all is an error.
  for (const tui::Rect area :
       {tui::Rect(3, 2, 0, 0), tui::Rect(3, 2, 1, 1), tui::Rect(3, 2, 20, 5)}) {
    tui::Buffer buffer(tui::Rect(0, 0, 40, 12));
    const tui::Buffer blank = buffer;
    ui::draw(buffer, wizard.screen, area);
    bool drew_inside = false;
    for (std::uint16_t y = 0; y < 12; ++y) {
      for (std::uint16_t x = 0; x < 40; ++x) {
        // `right()` and `bottom()` lie one past the last cell: for 20x5 at 3, 2 the columns run to
        // 22 and the rows to 6.
        const bool inside = x >= area.x && x < area.right() && y >= area.y && y < area.bottom();
        const bool changed = buffer.at(x, y) != blank.at(x, y);
        if (inside) drew_inside = drew_inside || changed;
        EXPECT_TRUE(inside || !changed)
            << area.width << "x" << area.height << " at " << x << "," << y;
      }
    }
    // The smaller areas need not show anything; this one must, or a wizard that drew nothing would
    // pass.
    if (area.width >= 20) {
      EXPECT_TRUE(drew_inside) << "nothing drawn in 20x5";
    }
  }
}

}  // namespace
}  // namespace verdrift::app::discovery_screen
