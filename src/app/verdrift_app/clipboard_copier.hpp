#pragma once

#include <memory>
#include <string>

#include "app/mailbox.hpp"
#include "app/verdrift_app/notices.hpp"
#include "platform/clipboard.hpp"
#include "runtime/task_pool.hpp"

namespace verdrift::app {

// A screen's copies to the clipboard, each followed by its notice. A clipboard tool runs on
// the task pool, so that a slow one never holds the interface up, and its outcome comes back
// through the screen's mailbox; a copy to the terminal (OSC 52) is written at once, between
// two frames, by the main loop that owns the terminal.
class ClipboardCopier {
 public:
  ClipboardCopier(std::shared_ptr<platform::Clipboard> clipboard,
                  std::shared_ptr<runtime::TaskPool> task_pool, const Mailbox& mailbox,
                  Notices& notices);

  // Puts `text` on the clipboard made visible: no raw control characters reach a shell it is
  // pasted into.
  void copy(const std::string& text);

 private:
  std::shared_ptr<platform::Clipboard> clipboard_;
  std::shared_ptr<runtime::TaskPool> task_pool_;
  const Mailbox* mailbox_;
  Notices* notices_;
};

}  // namespace verdrift::app
