#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/verdrift_app/main_screen/main_screen.hpp"
#include "logging/excerpt.hpp"
#include "logging/log.hpp"
#include "services/commit_diff/diff_log.hpp"

namespace verdrift::app::main_screen {

namespace {

constexpr const char* kTarget = "app::main_screen";
// Rows of the terminal the overview does not list services on: the application's frame,
// the overview's borders and its header line.
constexpr std::uint16_t kOverviewChromeRows = 9;

}  // namespace

void MainScreen::open_overview_() {
  std::vector<services::Service> listed;
  listed.reserve(filtered_services_.size());
  for (const std::size_t index : filtered_services_) listed.push_back(services_[index]);
  overview_.open(listed);
}

void MainScreen::manage_overview_event_(const Action& action) {
  switch (action.kind) {
    case ActionKind::Up:
    case ActionKind::Down:
      overview_.move_selection(action.kind == ActionKind::Down);
      return;
    case ActionKind::PageUp:
    case ActionKind::PageDown:
      overview_.move_page(action.kind == ActionKind::PageDown, overview_page_());
      return;
    case ActionKind::Enter:
      show_overview_row_();
      return;
    case ActionKind::Esc:
      overview_.close();
      return;
    case ActionKind::Char:
      break;
    default:
      return;
  }
  switch (action.ch) {
    case U's':
      overview_.cycle_order();
      return;
    case U'r':
      overview_.retrieve_again();
      return;
    case U'c':
      copy_overview_logs_();
      return;
    default:
      return;
  }
}

// A held answer is shown as a retrieval would show it, without asking again; a row without
// one only brings its service into view in the list.
void MainScreen::show_overview_row_() {
  if (overview_.row_count() == 0) return;
  const OverviewRow& row = overview_.row(overview_.selected());
  if (const auto* diff = row.diff()) {
    commit_diff_ = *diff;
    selected_commit_ = 0;
  }
  highlight_service_(row.service);
  overview_.close();
}

void MainScreen::highlight_service_(const services::Service& service) {
  const auto found =
      std::find_if(filtered_services_.begin(), filtered_services_.end(),
                   [&](std::size_t index) { return services::equals(services_[index], service); });
  if (found != filtered_services_.end()) {
    selected_service_ = static_cast<std::size_t>(found - filtered_services_.begin());
  }
}

void MainScreen::copy_overview_logs_() {
  std::string logs;
  for (std::size_t i = 0; i < overview_.row_count(); ++i) {
    const auto* diff = overview_.row(i).diff();
    if (diff == nullptr || diff->items.empty()) continue;
    if (!logs.empty()) logs += '\n';  // each log ends with a line feed: one blank line
    logs += services::commit_diff::build_commit_diff_log(*diff);
  }
  if (!logs.empty()) copy_text_(logs);
}

std::size_t MainScreen::overview_page_() const {
  const auto size = terminal_size_ ? terminal_size_() : std::nullopt;
  if (!size || size->height <= kOverviewChromeRows) return 1;
  return size->height - kOverviewChromeRows;
}

void MainScreen::overview_result_retrieved(OverviewResultRetrieved retrieved) {
  overview_.result_retrieved(std::move(retrieved));
}

// Opened by a background task: the opener may take a moment to report.
void MainScreen::open_compare_page_() {
  if (commit_diff_->compare_url.empty()) {
    browser_error_ = "The host named no compare page for this service.";
    return;
  }
  task_pool_->spawn([open_url = open_url_, url = commit_diff_->compare_url,
                     sender = async_task_sender_] { sender.send(BrowserOpened{open_url(url)}); });
}

void MainScreen::browser_opened(BrowserOpened opened) {
  if (opened.result) return;
  VERDRIFT_LOG_ERROR(kTarget, "Could not open the compare page: {}",
                     logging::excerpt(opened.result.error()));
  browser_error_ = "Could not open the compare page in the browser.";
}

}  // namespace verdrift::app::main_screen
