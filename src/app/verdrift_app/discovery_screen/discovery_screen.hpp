#pragma once

#include <memory>

#include "app/action.hpp"
#include "app/async_task_event_sender.hpp"
#include "platform/clipboard.hpp"

namespace verdrift::app::discovery_screen {

// The discovery wizard, shown by the main screen in place of its main window.
class DiscoveryScreen {
 public:
  DiscoveryScreen(AsyncTaskEventSender sender, std::shared_ptr<platform::Clipboard> clipboard);

  // One key action that reached the wizard.
  void manage_event(const Action& action);
  // While it is open the wizard's help popup takes every key, Esc and F1 included.
  [[nodiscard]] bool help_popup_visible() const { return false; }
  // Back to the first step with every field at its initial value.
  void reset();

 private:
  AsyncTaskEventSender sender_;
  std::shared_ptr<platform::Clipboard> clipboard_;
};

}  // namespace verdrift::app::discovery_screen
