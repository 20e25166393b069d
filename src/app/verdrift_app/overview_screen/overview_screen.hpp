#pragma once

#include <functional>
#include <memory>

#include "app/mailbox.hpp"
#include "app/verdrift_app/clipboard_copier.hpp"
#include "app/verdrift_app/layer.hpp"
#include "app/verdrift_app/model/app_model.hpp"
#include "app/verdrift_app/notices.hpp"
#include "app/verdrift_app/scrolling_popup_layer.hpp"
#include "app/verdrift_app/states/scrolling_popup_state.hpp"

namespace verdrift::app::overview_screen {

// The release overview as a screen over the main window: its keys and its drawing, over the
// model's overview rows. Enter shows the highlighted row's service in the main window.
class OverviewScreen final : public Layer {
 public:
  OverviewScreen(model::AppModel& model, const AsyncTaskEventSender& sender,
                 std::shared_ptr<platform::Clipboard> clipboard,
                 std::shared_ptr<runtime::TaskPool> task_pool,
                 states::TerminalSizeQuery terminal_size, Notices& notices,
                 ScrollingPopupLayer& help);

  [[nodiscard]] bool shown() const override { return model_->top() == model::Screen::Overview; }
  // The State column gives each answer's age.
  [[nodiscard]] bool shows_age() const override;
  Handled handle(const Action& action) override;
  void draw(tui::Buffer& frame, const tui::Rect& body) const override;

 private:
  void show_row_();
  void copy_logs_();
  [[nodiscard]] std::size_t page_() const;

  model::AppModel* model_;
  Mailbox mailbox_;
  ClipboardCopier copier_;
  states::TerminalSizeQuery terminal_size_;
  Notices* notices_;
  ScrollingPopupLayer* help_;
};

}  // namespace verdrift::app::overview_screen
