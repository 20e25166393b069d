#include <utility>

#include "app/verdrift_app/common/scrolling_popup_keys.hpp"
#include "app/verdrift_app/main_screen/main_screen.hpp"
#include "logging/excerpt.hpp"
#include "logging/log.hpp"
#include "services/commit_diff/diff_log.hpp"
#include "tui/visible_text.hpp"
#include "unicode/utf8.hpp"

namespace verdrift::app::main_screen {

namespace {

bool is_help_key(const Action& action) { return action.is_char(U'H') || action.is_char(U'h'); }

bool closes_help(const Action& action) { return is_help_key(action) || action == Action::Esc; }

}  // namespace

void MainScreen::manage_event(const Action& action) {
  if (help_popup_.visible()) {
    manage_main_screen_event(action);
    return;
  }
  if (discovery_active_) {
    if (discovery_screen_.help_popup_visible()) {
      discovery_screen_.manage_event(action);
    } else if (action == Action::Esc) {
      if (!first_time_setup_) discovery_active_ = false;
    } else {
      discovery_screen_.manage_event(action);
    }
    return;
  }
  // Quitting is the application's; with the overview open, Esc closes it.
  if (action == Action::Esc && !overview_.is_open()) return;
  manage_main_screen_event(action);
}

void MainScreen::manage_main_screen_event(const Action& action) {
  if (help_popup_.visible()) {
    manage_help_popup_event(action);
  } else if (loading_) {
    // A retrieval is running: every key waits for its answer.
  } else if (clipboard_copied_) {
    clipboard_copied_ = false;
  } else if (clipboard_error_) {
    clipboard_error_ = false;
  } else if (browser_error_) {
    browser_error_.reset();
  } else if (is_help_key(action)) {
    help_popup_.open();
  } else if (first_time_setup_) {
    discovery_active_ = true;
  } else if (refresh_error_) {
    refresh_error_ = false;
  } else if (commit_diff_error_) {
    commit_diff_error_.reset();
  } else if (overview_.is_open()) {
    manage_overview_event_(action);
  } else if (search_mode_) {
    manage_search_event_(action);
  } else {
    manage_normal_event_(action);
  }
}

void MainScreen::manage_help_popup_event(const Action& action) {
  common::manage_scrolling_popup_event(help_popup_, action, closes_help);
}

void MainScreen::manage_search_event_(const Action& action) {
  if (action == Action::Enter || action.is_char(U'\\')) {
    search_mode_ = false;
    clamp_selected_service_();
  } else if (action == Action::Backspace) {
    unicode::pop_back_code_point(search_query_);
  } else if (action.kind == ActionKind::Char) {
    unicode::append_utf8(search_query_, action.ch);
  }
  // The index is not clamped while typing, only when the box closes.
  refilter_();
}

void MainScreen::move_selection_(bool down) {
  std::size_t& index = diff_panel_focused_ ? selected_commit_ : selected_service_;
  const std::size_t count =
      diff_panel_focused_ ? commit_diff_->items.size() : filtered_services_.size();
  if (count == 0) return;
  if (down) {
    index = (index + 1) % count;
  } else {
    index = index == 0 || index > count ? count - 1 : index - 1;
  }
}

void MainScreen::manage_normal_event_(const Action& action) {
  const bool has_rows = !filtered_services_.empty();
  switch (action.kind) {
    case ActionKind::Up:
    case ActionKind::Down:
      move_selection_(action.kind == ActionKind::Down);
      return;
    case ActionKind::Left:
      diff_panel_focused_ = false;
      return;
    case ActionKind::Right:
      if (commit_diff_ && !commit_diff_->items.empty()) diff_panel_focused_ = true;
      return;
    case ActionKind::Enter:
      if (!diff_panel_focused_ && has_rows) {
        selected_commit_ = 0;
        spawn_retrieve_commit_diff_result_task(filtered_service(selected_service_));
      }
      return;
    case ActionKind::Char:
      break;
    default:
      return;
  }
  switch (action.ch) {
    case U'\\':
      search_mode_ = true;
      return;
    case U'c':
      if (commit_diff_) copy_diff_log_();
      return;
    case U'd':
      discovery_active_ = true;
      return;
    case U'f':
      if (!diff_panel_focused_ && has_rows) toggle_favorite_();
      return;
    case U'a':
      if (!diff_panel_focused_) open_overview_();
      return;
    case U'o':
      if (commit_diff_) open_compare_page_();
      return;
    default:
      return;
  }
}

void MainScreen::toggle_favorite_() {
  if (selected_service_ >= filtered_services_.size()) return;
  const std::string name = filtered_service(selected_service_).name;
  if (preferences_.is_favorite(name)) {
    preferences_.remove_favorite(name);
  } else {
    preferences_.add_favorite(name);
  }
  // Same rows, new order; the highlight stays on its row index.
  order_.resort(services_, preferences_);
  refilter_();
}

void MainScreen::copy_diff_log_() {
  copy_text_(services::commit_diff::build_commit_diff_log(*commit_diff_));
}

void MainScreen::copy_text_(const std::string& text) {
  // Pasted into a shell, a raw ESC in a title could end a bracketed paste; line feeds and tabs
  // keep the layout, and a line feed inside a title stays one, as in the text report.
  const std::string visible = tui::visible_text(text, tui::LineFeeds::Keep, tui::Tabs::Keep);
  auto copied = clipboard_ ? clipboard_->set_text(visible)
                           : tl::expected<void, std::string>(tl::unexpect, "no clipboard");
  if (copied) {
    clipboard_copied_ = true;
    return;
  }
  VERDRIFT_LOG_ERROR("app::main_screen", "Could not copy diff log into clipboard: {}",
                     logging::excerpt(copied.error()));
  clipboard_error_ = true;
}

}  // namespace verdrift::app::main_screen
