// The main window's keys: the help key, the search box and the normal rules.
#include <utility>

#include "app/verdrift_app/common/cursor.hpp"
#include "app/verdrift_app/main_screen/main_screen.hpp"
#include "services/commit_diff/diff_log.hpp"
#include "unicode/utf8.hpp"

namespace verdrift::app::main_screen {

namespace {

bool is_help_key(const Action& action) {
  return action.is_char(U'H') || action.is_char(U'h') || action.is_char(U'?');
}

}  // namespace

Handled MainScreen::handle(const Action& action) {
  // The search box is a text field: every character goes into the query there.
  if (search_mode_) {
    manage_search_event_(action);
  } else if (is_help_key(action)) {
    links_.help->open();
  } else if (action == Action::Esc || action == Action::Interrupt || action.is_char(U'q')) {
    links_.navigation->quit();
  } else {
    manage_normal_event_(action);
  }
  return Handled::Yes;
}

void MainScreen::manage_search_event_(const Action& action) {
  if (action == Action::Interrupt) return;  // Ctrl-C does nothing in a text field
  if (action == Action::Enter || action == Action::Esc || action.is_char(U'\\')) {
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

void MainScreen::move_selection_(common::CursorMove move) {
  if (diff_panel_focused_) {
    selected_commit_ = common::moved_cursor(selected_commit_, shown_step().items.size(), move);
  } else if (!filtered_services_.empty()) {
    selected_service_ = common::moved_cursor(selected_service_, filtered_services_.size(), move);
  }
}

void MainScreen::manage_normal_event_(const Action& action) {
  const bool has_rows = !filtered_services_.empty();
  if (const auto move = common::cursor_move(action); move != common::CursorMove::None) {
    move_selection_(move);
    return;
  }
  switch (action.kind) {
    case ActionKind::Left:
      diff_panel_focused_ = false;
      return;
    case ActionKind::Right:
      if (commit_diff_ && !shown_step().items.empty()) diff_panel_focused_ = true;
      return;
    case ActionKind::Enter:
      if (diff_panel_focused_) {
        open_commit_details_();
      } else if (has_rows) {
        spawn_retrieve_commit_diff_result_task(filtered_service(selected_service_));
      }
      return;
    case ActionKind::Char:
      break;
    default:
      return;
  }
  switch (common::ascii_lower(action.ch)) {
    case U'\\':
    case U'/':
      search_mode_ = true;
      return;
    case U'c':
      if (commit_diff_) {
        copier_.copy(services::commit_diff::build_step_log(*commit_diff_, shown_step_));
      }
      return;
    case U'd':
      links_.navigation->show(Mode::Wizard);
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
    case U'r':
      if (shown_service_) spawn_retrieve_commit_diff_result_task(*shown_service_);
      return;
    case U'[':
      move_step_(-1);
      return;
    case U']':
      move_step_(1);
      return;
    default:
      return;
  }
}

// The earlier or later step of a pipeline; the highlight starts over at its first commit.
void MainScreen::move_step_(int direction) {
  if (!commit_diff_) return;
  const std::size_t count = services::commit_diff::step_count(*commit_diff_);
  if (direction < 0 ? shown_step_ == 0 : shown_step_ + 1 >= count) return;
  shown_step_ = direction < 0 ? shown_step_ - 1 : shown_step_ + 1;
  selected_commit_ = 0;
  if (shown_step().items.empty()) diff_panel_focused_ = false;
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

void MainScreen::open_overview_() {
  std::vector<services::Service> listed;
  listed.reserve(filtered_services_.size());
  for (const std::size_t index : filtered_services_) listed.push_back(services_[index]);
  links_.open_overview(std::move(listed));
}

}  // namespace verdrift::app::main_screen
