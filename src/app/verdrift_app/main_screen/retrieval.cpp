#include <utility>

#include "app/verdrift_app/main_screen/main_screen.hpp"

namespace verdrift::app::main_screen {

void MainScreen::spawn_retrieve_commit_diff_result_task(services::Service service) {
  loading_ = true;
  // The task owns its inputs; its handle is not kept. A result sent after the user quit
  // finds the queue closed and is dropped.
  task_pool_->spawn([service = std::move(service), diff_service = commit_diff_service_,
                     sender = async_task_sender_]() mutable {
    sender.send(CommitDiffResultRetrieved{diff_service->run(std::move(service))});
  });
}

void MainScreen::commit_diff_result_retrieved(CommitDiffResultRetrieved retrieved) {
  loading_ = false;
  if (!retrieved.result) {
    commit_diff_.reset();
    commit_diff_error_ = retrieved.result.error();
    return;
  }
  // Whichever service the previous difference belonged to. The focus is on the list (Enter
  // only starts a retrieval from there) and selected_commit was reset when it started.
  commit_diff_ = std::move(*retrieved.result);
}

}  // namespace verdrift::app::main_screen
