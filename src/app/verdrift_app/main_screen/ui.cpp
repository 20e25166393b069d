/*
 * Paints one frame from the screen's state, back to front. An active wizard takes the area alone;
 * otherwise the main window's panels come first, the release overview over them when open, and the
 * popups last. The order of the calls decides what stays visible where they overlap.
 */
#include "app/verdrift_app/main_screen/ui.hpp"

#include <optional>
#include <string>

#include "app/verdrift_app/common/error_popup.hpp"
#include "app/verdrift_app/common/help_popup.hpp"
#include "app/verdrift_app/common/waiting_popup.hpp"
#include "app/verdrift_app/discovery_screen/ui.hpp"
#include "app/verdrift_app/main_screen/notices.hpp"
#include "app/verdrift_app/main_screen/overview_ui.hpp"
#include "app/verdrift_app/main_screen/panels.hpp"
#include "services/commit_diff/diff_log.hpp"

namespace verdrift::app::main_screen::ui {

namespace {

using tui::Constraint;
using tui::Layout;

void draw_main_window(tui::Buffer& frame, const MainScreen& screen, const tui::Rect& area) {
  // At 200 columns, 80 percent is 160 and leaves exactly the 40 that the services list has as its
  // minimum.
  const auto columns =
      Layout::horizontal({Constraint::min(40), Constraint::percentage(80)}).split(area);
  ServicesPanel(screen).render(columns[0], frame);
  const StatusPanel status(screen);
  const auto right =
      Layout::vertical({Constraint::length(status.height()), Constraint::percentage(100)})
          .split(columns[1]);
  status.render(right[0], frame);
  GitPanel(screen).render(right[1], frame);
}

// The box is rendered against the whole frame, not the main window's area; reason may be left out
// when there is no detail to show.
void draw_error(tui::Buffer& frame, std::string title, std::string message,
                std::optional<std::string> reason = std::nullopt) {
  common::draw_error_popup(
      common::ErrorPopup{std::move(title), std::move(message), std::move(reason)})
      .render(frame.area(), frame);
}

// Later overlays cover earlier ones.
void draw_overlays(tui::Buffer& frame, const MainScreen& screen) {
  const tui::Rect whole = frame.area();
  // These are separate checks, not a chain: one frame can draw several popups, such as the copied
  // notice and then an error over it.
  if (screen.loading()) common::build_waiting_popup().render(whole, frame);
  if (screen.clipboard_copied()) build_copied_popup().render(whole, frame);
  if (screen.clipboard_error()) {
    draw_error(frame, "Clipboard Error", "Could not copy the diff log into the clipboard.");
  }
  if (const auto& error = screen.browser_error()) draw_error(frame, "Browser Error", *error);
  if (screen.refresh_error()) {
    draw_error(frame, "Error", "Could not refresh services from configuration file.");
  }
  // The reason is optional, so its line is read only when there is one.
  if (const auto& error = screen.commit_diff_error()) {
    draw_error(frame, "Error",
               std::string(services::commit_diff::commit_diff_error_message(*error)),
               error->reason ? std::optional(error->reason->line()) : std::nullopt);
  }
  if (screen.first_time_setup()) FirstTimePopup().render(whole, frame);
  // Help comes last so that it stays readable over any other popup.
  if (screen.help_popup().visible()) common::draw_help_popup(frame, screen.help_popup());
}

}  // namespace

void draw(tui::Buffer& frame, const MainScreen& screen, const tui::Rect& area) {
  // Returning here also skips the overlays, so the main window's popups are not drawn while the
  // wizard is active.
  if (screen.discovery_active()) {
    discovery_screen::ui::draw(frame, screen.discovery_screen(), area);
    return;
  }
  draw_main_window(frame, screen, area);
  if (screen.overview_open()) draw_release_overview(frame, screen.overview(), area);
  draw_overlays(frame, screen);
}

}  // namespace verdrift::app::main_screen::ui
