/*
 * Supplies the text, footer, key handling and drawing of the About popup on top of the shared
 * scrolling popup. Drawing takes its lines from the state, not from about_popup_lines(), so that
 * text must already be in the state when the popup is drawn. Key handling changes the same state,
 * and the next draw shows the new offset.
 */
#include "app/verdrift_app/common/about_popup.hpp"

#include "app/verdrift_app/common/scrolling_popup.hpp"
#include "app/verdrift_app/common/scrolling_popup_keys.hpp"
#include "app/verdrift_app/common/styles.hpp"
#include "base/build_info.hpp"

namespace verdrift::app::common {

namespace {
constexpr const char* kVersion = build_info::kVersion;
constexpr const char* kSupportContact = "support@verdrift.dev";
constexpr const char* kCopyright = "\u00A9 2026 The Verdrift developers";
constexpr std::uint16_t kWidthPercent = 56;
}  // namespace

std::vector<tui::Line> about_popup_lines() {
  return {
      tui::Line{tui::Span("Verdrift", accent_style()),
                tui::Span(" \u2014 deployment comparison for QA and Production")},
      tui::Line{},
      tui::Line{tui::Span("Version: "), tui::Span(kVersion, accent_style())},
      tui::Line{},
      tui::Line{"Verdrift compares service versions across environments"},
      tui::Line{"and highlights commits not yet deployed to Production."},
      tui::Line{},
      tui::Line{tui::Span("Support: "), tui::Span(kSupportContact, accent_style())},
      tui::Line{},
      tui::Line{kCopyright},
  };
}

std::span<const KeyHint> about_popup_footer() {
  // Static storage keeps the array alive after the return; the span only points at it.
  static constexpr std::array<KeyHint, 3> kHints{{
      {"\u2191/\u2193", "scroll"},
      {"PgUp/PgDn", "jump"},
      {"F1/Esc", "close"},
  }};
  return kHints;
}

void handle_about_popup_key(states::ScrollingPopupState& state, const Action& action) {
  // The lambda captures nothing, so it converts to the plain function pointer the shared handler
  // takes. A capture here would not compile.
  handle_scrolling_popup_key(
      state, action, [](const Action& key) { return key == Action::F1 || key == Action::Esc; });
}

void draw_about_popup(tui::Buffer& frame, const states::ScrollingPopupState& state) {
  scrolling_popup(frame, "About Verdrift", state, about_popup_footer(),
                  states::kAboutPopupHeightPercent, kWidthPercent);
}

}  // namespace verdrift::app::common
