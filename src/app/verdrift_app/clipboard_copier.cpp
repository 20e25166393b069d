#include "app/verdrift_app/clipboard_copier.hpp"

#include <utility>

#include "tui/visible_text.hpp"

namespace verdrift::app {

ClipboardCopier::ClipboardCopier(std::shared_ptr<platform::Clipboard> clipboard,
                                 std::shared_ptr<runtime::TaskPool> task_pool,
                                 const Mailbox& mailbox, Notices& notices)
    : clipboard_(std::move(clipboard)),
      task_pool_(std::move(task_pool)),
      mailbox_(&mailbox),
      notices_(&notices) {}

void ClipboardCopier::copy(const std::string& text) {
  if (!clipboard_) {
    show_copy_outcome(CopyOutcome(tl::unexpect, "no clipboard"), *notices_);
    return;
  }
  // Pasted into a shell, a raw ESC in a title could end a bracketed paste; line feeds and tabs
  // keep the layout, and a line feed inside a title stays one, as in the text report.
  std::string visible = tui::visible_text(text, tui::LineFeeds::Keep, tui::Tabs::Keep);
  if (clipboard_->writes_to_terminal() || !task_pool_) {
    show_copy_outcome(clipboard_->set_text(visible), *notices_);
    return;
  }
  task_pool_->spawn(
      [clipboard = clipboard_, visible = std::move(visible),
       done = mailbox_->sender<CopyOutcome>([notices = notices_](const CopyOutcome& outcome) {
         show_copy_outcome(outcome, *notices);
       })] { done(clipboard->set_text(visible)); });
}

}  // namespace verdrift::app
