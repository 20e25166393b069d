// The main window's keys: the help key, the search box and the list and panels.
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
  // Elsewhere (the overview's Enter) the highlighted service may have changed: the row it
  // shows is where a search box opened now keeps the highlight while it is filtered out.
  if (!search_mode()) row_hint_ = selected_service();
  // The search box is a text field: every character goes into the query there.
  if (search_mode()) {
    handle_search_key_(action);
  } else if (is_help_key(action)) {
    links_.help->open();
  } else if (action.is_char(U'q')) {
    links_.model->quit();
  } else {
    handle_list_key_(action);
  }
  return Handled::Yes;
}

void MainScreen::handle_search_key_(const Action& action) {
  if (action == Action::Interrupt) return;  // Ctrl-C does nothing in a text field
  const bool closes = action == Action::Enter || action == Action::Esc || action.is_char(U'\\');
  if (closes) {
    links_.model->pop();
  } else if (action == Action::Backspace) {
    unicode::pop_back_code_point(search_query_);
  } else if (action.kind == ActionKind::Char) {
    unicode::append_utf8(search_query_, action.ch);
  }
  // While typing the highlight stays on its service, or on its row while the service is
  // filtered out; the row is clamped only when the box closes.
  refilter_();
  if (closes) settle_selection_();
}

void MainScreen::move_selection_(common::CursorMove move) {
  if (model::ShownAnswer* shown = links_.model->change_shown(); shown && shown->diff_focused) {
    shown->commit = common::moved_cursor(shown->commit, shown_step().items.size(), move);
  } else if (!filtered_services_.empty()) {
    row_hint_ = common::moved_cursor(selected_service(), filtered_services_.size(), move);
    links_.model->select(filtered_service(row_hint_));
  }
}

void MainScreen::handle_list_key_(const Action& action) {
  const bool has_rows = !filtered_services_.empty();
  if (const auto move = common::cursor_move(action); move != common::CursorMove::None) {
    move_selection_(move);
    return;
  }
  model::ShownAnswer* shown = links_.model->change_shown();
  const bool focused = diff_panel_focused();
  switch (action.kind) {
    case ActionKind::Left:
      if (shown != nullptr) shown->diff_focused = false;
      return;
    case ActionKind::Right:
      if (shown != nullptr && commit_diff() != nullptr && !shown_step().items.empty()) {
        shown->diff_focused = true;
      }
      return;
    case ActionKind::Enter:
      if (focused) {
        open_commit_details_();
      } else if (has_rows) {
        settle_selection_();
        spawn_retrieve_commit_diff_result_task(filtered_service(row_hint_));
      }
      return;
    case ActionKind::Char:
      break;
    default:
      return;
  }
  switch (ascii_lower(action.ch)) {
    case U'\\':
    case U'/':
      links_.model->push(model::Screen::Search);
      return;
    case U'c':
      if (const auto* diff = commit_diff()) {
        copier_.copy(services::commit_diff::build_step_log(*diff, shown_step_index()));
      }
      return;
    case U'd':
      links_.model->push(model::Screen::Wizard);
      return;
    case U'f':
      if (!focused && has_rows) toggle_favorite_();
      return;
    case U'a':
      if (!focused) open_overview_();
      return;
    case U'o':
      if (commit_diff() != nullptr) open_compare_page_();
      return;
    case U'r':
      // A service that left the configuration has nothing to ask again for.
      if (shown != nullptr && links_.model->configured(shown->service)) {
        spawn_retrieve_commit_diff_result_task(shown->service);
      }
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
  model::ShownAnswer* shown = links_.model->change_shown();
  if (shown == nullptr || commit_diff() == nullptr) return;
  const std::size_t count = services::commit_diff::step_count(*commit_diff());
  if (direction < 0 ? shown->step == 0 : shown->step + 1 >= count) return;
  shown->step = direction < 0 ? shown->step - 1 : shown->step + 1;
  shown->commit = 0;
  if (shown_step().items.empty()) shown->diff_focused = false;
}

// Same rows, new order: the highlight stays on the service it marked.
void MainScreen::toggle_favorite_() {
  settle_selection_();
  const std::string name = filtered_service(row_hint_).name;
  if (preferences_.is_favorite(name)) {
    preferences_.remove_favorite(name);
  } else {
    preferences_.add_favorite(name);
  }
  order_.resort(services(), preferences_);
  refilter_();
  settle_selection_();
}

void MainScreen::open_overview_() {
  std::vector<services::Service> listed;
  listed.reserve(filtered_services_.size());
  for (const std::size_t index : filtered_services_) listed.push_back(services()[index]);
  links_.model->open_overview(listed);
}

}  // namespace verdrift::app::main_screen
