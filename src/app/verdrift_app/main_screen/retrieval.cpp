// The main window's background work: the comparison of one service, and the browser.
#include <utility>

#include "app/verdrift_app/common/error_popup.hpp"
#include "app/verdrift_app/main_screen/main_screen.hpp"
#include "logging/excerpt.hpp"
#include "logging/log.hpp"
#include "services/commit_diff/diff_log.hpp"

namespace verdrift::app::main_screen {

namespace {
// A link's lines fit the narrowest popup the frame allows (60 columns less the border and
// the padding); links are ASCII, so bytes are columns.
constexpr std::size_t kLinkLineBytes = 54;
constexpr std::size_t kMaxLinkBytes = 2048;
}  // namespace

void MainScreen::spawn_retrieve_commit_diff_result_task(services::Service service) {
  links_.model->ask(service);
  // The task owns its inputs; its handle is not kept. A result sent after the user quit
  // finds the queue closed and is dropped.
  task_pool_->spawn(
      [service = std::move(service), diff_service = commit_diff_service_,
       deliver = mailbox_.sender<CommitDiffResultRetrieved>([this](CommitDiffResultRetrieved r) {
         commit_diff_result_retrieved(std::move(r));
       })]() mutable {
        auto result = diff_service->run(service);
        deliver(CommitDiffResultRetrieved{std::move(service), std::move(result)});
      });
}

// The answer replaces the shown one together with its time; a failure shows its error.
void MainScreen::commit_diff_result_retrieved(CommitDiffResultRetrieved retrieved) {
  if (!retrieved.result) show_error_(retrieved.result);
  links_.model->answer_retrieved(retrieved.service, std::move(retrieved.result));
}

void MainScreen::show_error_(
    const services::commit_diff::CommitDiffResult<services::commit_diff::CommitDiff>& result) {
  const auto& error = result.error();
  links_.notices->diff_error.show(
      error_box("Error", std::string(services::commit_diff::commit_diff_error_message(error)),
                error.reason ? std::optional(error.reason->line()) : std::nullopt));
}

// Asks the host for the commit the git panel highlights; the popup waits for the answer.
void MainScreen::open_commit_details_() {
  if (commit_diff() == nullptr || selected_commit() >= shown_step().items.size()) return;
  const auto& item = shown_step().items[selected_commit()];
  commit_details_.open(item);
  if (!links_.model->configured(*shown_service())) {
    commit_details_.cannot_ask("The service left the configuration: its host is not known.");
    return;
  }
  task_pool_->spawn(
      [service = *shown_service(), id = item.id, diff_service = commit_diff_service_,
       deliver = mailbox_.sender<CommitDetailsRetrieved>([this](CommitDetailsRetrieved r) {
         commit_details_retrieved(std::move(r));
       })]() mutable {
        auto result = diff_service->commit_details(service, id);
        deliver(CommitDetailsRetrieved{std::move(id), std::move(result)});
      });
}

void MainScreen::commit_details_retrieved(CommitDetailsRetrieved retrieved) {
  commit_details_.details_retrieved(std::move(retrieved));
}

void MainScreen::open_compare_page_() {
  const std::string_view url = shown_step().compare_url;
  if (url.empty()) {
    links_.notices->browser_error.show(
        error_box("Browser Error", "The host named no compare page for this service."));
    return;
  }
  open_page_(std::string(url), "compare page");
}

// Opened by a background task: the opener may take a moment to report.
void MainScreen::open_page_(std::string url, std::string page) {
  task_pool_->spawn([open_url = open_url_, url = std::move(url), page = std::move(page),
                     deliver = mailbox_.sender<BrowserOpened>(
                         [this](BrowserOpened o) { browser_opened(std::move(o)); })]() mutable {
    auto opened = open_url(url);
    deliver(BrowserOpened{std::move(url), std::move(page), std::move(opened)});
  });
}

// Over SSH no browser opens, and the link is the whole point: the popup shows it whole,
// wrapped, and y copies it.
void MainScreen::browser_opened(BrowserOpened opened) {
  if (opened.result) return;
  VERDRIFT_LOG_ERROR("app::main_screen", "Could not open the {} {}: {}", opened.page,
                     logging::excerpt(opened.url), logging::excerpt(opened.result.error()));
  common::ErrorPopup popup{"Browser Error",
                           "Could not open the " + opened.page + " in the browser."};
  const std::string url = logging::visible_line(opened.url, kMaxLinkBytes);
  for (std::size_t start = 0; start < url.size(); start += kLinkLineBytes) {
    popup.details.push_back(url.substr(start, kLinkLineBytes));
  }
  popup.keys = "y copies the link \u2500 any other key closes";
  links_.notices->browser_error.show(common::draw_error_popup(popup),
                                     [this, url = opened.url] { copier_.copy(url); });
}

}  // namespace verdrift::app::main_screen
