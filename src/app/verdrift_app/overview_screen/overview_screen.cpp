#include "app/verdrift_app/overview_screen/overview_screen.hpp"

#include <string>
#include <utility>

#include "app/verdrift_app/common/cursor.hpp"
#include "app/verdrift_app/overview_screen/overview_ui.hpp"
#include "app/verdrift_app/window_frame.hpp"
#include "services/commit_diff/diff_log.hpp"

namespace verdrift::app::overview_screen {

namespace {

// Rows of the overview itself that list no service: its borders and its header line.
constexpr std::uint16_t kOverviewChromeRows = 3;

}  // namespace

OverviewScreen::OverviewScreen(model::AppModel& model, const AsyncTaskEventSender& sender,
                               std::shared_ptr<platform::Clipboard> clipboard,
                               std::shared_ptr<runtime::TaskPool> task_pool,
                               states::TerminalSizeQuery terminal_size, Notices& notices,
                               ScrollingPopupLayer& help)
    : model_(&model),
      mailbox_(sender),
      copier_(std::move(clipboard), std::move(task_pool), mailbox_, notices),
      terminal_size_(std::move(terminal_size)),
      notices_(&notices),
      help_(&help) {}

bool OverviewScreen::shows_age() const {
  const model::ReleaseOverview& overview = model_->overview();
  return overview.awaited() < overview.row_count();
}

Handled OverviewScreen::handle(const Action& action) {
  model::ReleaseOverview& overview = model_->overview();
  if (const auto move = common::cursor_move(action); move != common::CursorMove::None) {
    overview.move_selection(move);
    return Handled::Yes;
  }
  switch (action.kind) {
    case ActionKind::PageUp:
    case ActionKind::PageDown:
      overview.move_page(action.kind == ActionKind::PageDown, page_());
      break;
    case ActionKind::Enter:
      show_row_();
      break;
    case ActionKind::Esc:
      model_->pop();
      break;
    case ActionKind::Char:
      switch (ascii_lower(action.ch)) {
        case U's':
          overview.cycle_order();
          break;
        case U'r':
          overview.retrieve_again();
          break;
        case U'c':
          copy_logs_();
          break;
        case U'h':
        case U'?':
          help_->open();  // the main window's help, which lists the overview's keys too
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  // The overview is modal: no other key reaches the main window beneath it.
  return Handled::Yes;
}

void OverviewScreen::draw(tui::Buffer& frame, const tui::Rect& body) const {
  ui::draw_release_overview(frame, model_->overview(), body, model_->now());
}

// A held answer is shown as a retrieval would show it, without asking again (a failure as
// its error popup); a row still waiting brings its service into view with empty panels.
void OverviewScreen::show_row_() {
  const model::ReleaseOverview& overview = model_->overview();
  if (overview.row_count() == 0) return;
  const model::OverviewRow row = overview.row(overview.selected());
  const services::Service service = row.service;
  auto answer = row.answer != nullptr ? model_->answers().share(service) : nullptr;
  if (answer && !answer->result) {
    const auto& error = answer->result.error();
    notices_->diff_error.show(
        error_box("Error", std::string(services::commit_diff::commit_diff_error_message(error)),
                  error.reason ? std::optional(error.reason->line()) : std::nullopt));
  }
  model_->select(service);
  model_->show(service, std::move(answer));
  model_->pop();
}

// Every step with pending commits, and every failed service with its error, so that the copy
// never passes a failure over in silence. Rows still waiting have nothing to say yet.
void OverviewScreen::copy_logs_() {
  const model::ReleaseOverview& overview = model_->overview();
  std::string logs;
  const auto add = [&logs](const std::string& log) {
    if (!logs.empty()) logs += '\n';  // each log ends with a line feed: one blank line
    logs += log;
  };
  for (std::size_t i = 0; i < overview.row_count(); ++i) {
    const model::OverviewRow row = overview.row(i);
    if (row.answer != nullptr && !row.answer->result.has_value()) {
      add(services::commit_diff::build_failure_log(row.service.name, row.answer->result.error()));
      continue;
    }
    const auto* diff = row.diff();
    if (diff == nullptr) continue;
    for (std::size_t step = 0; step < services::commit_diff::step_count(*diff); ++step) {
      if (services::commit_diff::step_of(*diff, step).items.empty()) continue;
      add(services::commit_diff::build_step_log(*diff, step));
    }
  }
  if (!logs.empty()) copier_.copy(logs);
}

std::size_t OverviewScreen::page_() const {
  const auto size = terminal_size_ ? terminal_size_() : std::nullopt;
  if (!size) return 1;
  const std::size_t chrome = window_frame_rows(*size) + kOverviewChromeRows;
  return size->height > chrome ? size->height - chrome : 1;
}

}  // namespace verdrift::app::overview_screen
