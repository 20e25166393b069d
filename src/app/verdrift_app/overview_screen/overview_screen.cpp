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

OverviewScreen::OverviewScreen(
    std::shared_ptr<const services::commit_diff::CommitDiffService> commit_diff,
    const AsyncTaskEventSender& sender, std::shared_ptr<platform::Clipboard> clipboard,
    std::shared_ptr<runtime::TaskPool> task_pool, states::TerminalSizeQuery terminal_size,
    Navigation& navigation, Notices& notices, ShowService show_service,
    std::function<common::WallClock::time_point()> now, ReleaseOverview::Answered answered)
    : overview_(std::move(commit_diff), sender, now, std::move(answered)),
      mailbox_(sender),
      copier_(std::move(clipboard), std::move(task_pool), mailbox_, notices),
      terminal_size_(std::move(terminal_size)),
      navigation_(&navigation),
      show_service_(std::move(show_service)),
      now_(std::move(now)) {}

void OverviewScreen::open(const std::vector<services::Service>& services) {
  overview_.open(services);
  navigation_->show(Mode::Overview);
}

Handled OverviewScreen::handle(const Action& action) {
  if (const auto move = common::cursor_move(action); move != common::CursorMove::None) {
    overview_.move_selection(move);
    return Handled::Yes;
  }
  switch (action.kind) {
    case ActionKind::PageUp:
    case ActionKind::PageDown:
      overview_.move_page(action.kind == ActionKind::PageDown, page_());
      break;
    case ActionKind::Enter:
      show_row_();
      break;
    case ActionKind::Esc:
      navigation_->show(Mode::MainWindow);
      break;
    case ActionKind::Char:
      switch (common::ascii_lower(action.ch)) {
        case U's':
          overview_.cycle_order();
          break;
        case U'r':
          overview_.retrieve_again();
          break;
        case U'c':
          copy_logs_();
          break;
        case U'h':
        case U'?':
          return Handled::No;  // the main window's help covers the overview's keys too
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
  ui::draw_release_overview(frame, overview_, body, now_());
}

// A held answer is shown as a retrieval would show it, without asking again (a failure as
// its error popup); a row still waiting brings its service into view with empty panels.
void OverviewScreen::show_row_() {
  if (overview_.row_count() == 0) return;
  const OverviewRow& row = overview_.row(overview_.selected());
  show_service_(row.service, row.result ? &*row.result : nullptr);
  navigation_->show(Mode::MainWindow);
}

// Every step with pending commits, and every failed service with its error, so that the copy
// never passes a failure over in silence. Rows still waiting have nothing to say yet.
void OverviewScreen::copy_logs_() {
  std::string logs;
  const auto add = [&logs](const std::string& log) {
    if (!logs.empty()) logs += '\n';  // each log ends with a line feed: one blank line
    logs += log;
  };
  for (std::size_t i = 0; i < overview_.row_count(); ++i) {
    const OverviewRow& row = overview_.row(i);
    if (row.result && !row.result->has_value()) {
      add(services::commit_diff::build_failure_log(row.service.name, row.result->error()));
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
