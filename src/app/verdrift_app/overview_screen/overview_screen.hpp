#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/mailbox.hpp"
#include "app/verdrift_app/clipboard_copier.hpp"
#include "app/verdrift_app/layer.hpp"
#include "app/verdrift_app/navigation.hpp"
#include "app/verdrift_app/notices.hpp"
#include "app/verdrift_app/overview_screen/release_overview.hpp"
#include "app/verdrift_app/states/scrolling_popup_state.hpp"

namespace verdrift::app::overview_screen {

// The release overview as a screen over the main window: its keys and its drawing. Enter
// hands the highlighted row back to the main window.
class OverviewScreen final : public Layer {
 public:
  // Brings a service into view in the main window, with its held answer when there is one.
  using ShowService = std::function<void(const services::Service&, const OverviewRow::Result*)>;

  OverviewScreen(std::shared_ptr<const services::commit_diff::CommitDiffService> commit_diff,
                 const AsyncTaskEventSender& sender, std::shared_ptr<platform::Clipboard> clipboard,
                 std::shared_ptr<runtime::TaskPool> task_pool,
                 states::TerminalSizeQuery terminal_size, Navigation& navigation, Notices& notices,
                 ShowService show_service, std::function<common::WallClock::time_point()> now,
                 ReleaseOverview::Answered answered);

  // Shows `services` as rows and retrieves those without a held answer.
  void open(const std::vector<services::Service>& services);

  [[nodiscard]] bool shown() const override { return navigation_->mode() == Mode::Overview; }
  Handled handle(const Action& action) override;
  void draw(tui::Buffer& frame, const tui::Rect& body) const override;

  [[nodiscard]] const ReleaseOverview& overview() const { return overview_; }
  [[nodiscard]] ReleaseOverview& overview() { return overview_; }

 private:
  void show_row_();
  void copy_logs_();
  [[nodiscard]] std::size_t page_() const;

  ReleaseOverview overview_;
  Mailbox mailbox_;
  ClipboardCopier copier_;
  states::TerminalSizeQuery terminal_size_;
  Navigation* navigation_;
  ShowService show_service_;
  std::function<common::WallClock::time_point()> now_;
};

}  // namespace verdrift::app::overview_screen
