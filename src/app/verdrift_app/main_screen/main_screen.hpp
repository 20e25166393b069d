#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/action.hpp"
#include "app/app_dependencies.hpp"
#include "app/mailbox.hpp"
#include "app/preferences.hpp"
#include "app/verdrift_app/clipboard_copier.hpp"
#include "app/verdrift_app/common/cursor.hpp"
#include "app/verdrift_app/layer.hpp"
#include "app/verdrift_app/main_screen/commit_details_popup.hpp"
#include "app/verdrift_app/main_screen/service_order.hpp"
#include "app/verdrift_app/model/app_model.hpp"
#include "app/verdrift_app/notices.hpp"
#include "app/verdrift_app/scrolling_popup_layer.hpp"
#include "services/commit_diff/commit_diff.hpp"
#include "services/service.hpp"

namespace verdrift::app::main_screen {

// A comparison of `service` finished, with its difference or the reason it failed.
struct CommitDiffResultRetrieved {
  services::Service service;
  services::commit_diff::CommitDiffResult<services::commit_diff::CommitDiff> result;
};

// The browser was asked to open `url`, the `page` named ("compare page"): nothing, or why
// it failed.
struct BrowserOpened {
  std::string url;
  std::string page;
  tl::expected<void, std::string> result;
};

// What the main window reaches beyond itself: the application model, the notices over it,
// the help popup, and the terminal's size, which bounds the scrolling of its commit popup.
struct MainScreenLinks {
  model::AppModel* model;
  Notices* notices;
  ScrollingPopupLayer* help;
  states::TerminalSizeQuery terminal_size;
};

// The main window: the services list with its search and favorites, the shown answer with
// its status and git panels, and the keys that act on them. The services, their answers, the
// highlighted service and the shown answer are the model's; the window keeps the search text
// and the list's order. Lives on the main loop's thread; its retrievals and the browser run
// in the background and report to it.
class MainScreen final : public Layer {
 public:
  MainScreen(const AppDependencies& dependencies, AsyncTaskEventSender sender,
             MainScreenLinks links);

  [[nodiscard]] bool shown() const override { return true; }
  [[nodiscard]] bool opaque() const override { return true; }
  [[nodiscard]] bool shows_age() const override;
  Handled handle(const Action& action) override;
  void draw(tui::Buffer& frame, const tui::Rect& body) const override;

  // Starts the comparison of `service` in the background; keys wait until it answers.
  void spawn_retrieve_commit_diff_result_task(services::Service service);
  void commit_diff_result_retrieved(CommitDiffResultRetrieved retrieved);
  void browser_opened(BrowserOpened opened);
  void commit_details_retrieved(CommitDetailsRetrieved retrieved);
  // Reads the services configuration again (the wizard saved into it); a failure keeps the
  // list and shows the refresh error.
  void reload_services();

  [[nodiscard]] const model::AppModel& model() const { return *links_.model; }
  [[nodiscard]] const std::string& search_query() const { return search_query_; }
  [[nodiscard]] const std::vector<services::Service>& services() const {
    return links_.model->services();
  }
  // Rows of the services list, in display order, as indices into services().
  [[nodiscard]] const std::vector<std::size_t>& filtered_services() const {
    return filtered_services_;
  }
  [[nodiscard]] const services::Service& filtered_service(std::size_t row) const {
    return services()[filtered_services_[row]];
  }
  // The difference the panels show: none before an answer, after a failure, or while the
  // shown service's answer is awaited.
  [[nodiscard]] const services::commit_diff::CommitDiff* commit_diff() const {
    const auto& shown = links_.model->shown();
    return shown ? shown->diff() : nullptr;
  }
  // When the shown answer came.
  [[nodiscard]] std::optional<common::WallClock::time_point> retrieved_at() const;
  // The step the git panel shows ([ and ] move between steps); the last one (into the last
  // environment) when an answer arrives. Only while commit_diff() is not null.
  [[nodiscard]] std::size_t shown_step_index() const { return links_.model->shown()->step; }
  [[nodiscard]] services::commit_diff::StepView shown_step() const {
    return services::commit_diff::step_of(*commit_diff(), shown_step_index());
  }
  // The popup of the git panel's highlighted commit (Enter), a layer of its own.
  [[nodiscard]] const CommitDetailsPopup& commit_details() const { return commit_details_; }
  [[nodiscard]] CommitDetailsPopup& commit_details() { return commit_details_; }
  [[nodiscard]] const Preferences& preferences() const { return preferences_; }
  // The service whose answer the panels show (or whose retrieval failed); r asks again.
  [[nodiscard]] const services::Service* shown_service() const {
    const auto& shown = links_.model->shown();
    return shown ? &shown->service : nullptr;
  }
  [[nodiscard]] common::WallClock::time_point now() const { return links_.model->now(); }
  // The highlighted row: the model's highlighted service where the list shows it.
  [[nodiscard]] std::size_t selected_service() const;
  [[nodiscard]] std::size_t selected_commit() const {
    const auto& shown = links_.model->shown();
    return shown ? shown->commit : 0;
  }
  [[nodiscard]] bool diff_panel_focused() const {
    const auto& shown = links_.model->shown();
    return shown && shown->diff_focused;
  }
  [[nodiscard]] bool search_mode() const { return links_.model->top() == model::Screen::Search; }
  // A retrieval is running: the waiting popup is shown and takes every key.
  [[nodiscard]] bool loading() const { return links_.model->asking().has_value(); }
  [[nodiscard]] bool first_time_setup() const { return links_.model->first_time_setup(); }

 private:
  void handle_search_key_(const Action& action);
  void handle_list_key_(const Action& action);
  void move_selection_(common::CursorMove move);
  void move_step_(int direction);
  void show_error_(
      const services::commit_diff::CommitDiffResult<services::commit_diff::CommitDiff>& result);
  void toggle_favorite_();
  void open_compare_page_();
  void open_page_(std::string url, std::string page);
  void open_commit_details_();
  void open_overview_();
  void refilter_();
  // The highlighted row becomes the model's highlighted service (the last row when the list
  // got shorter than the highlight's row).
  void settle_selection_();

  Mailbox mailbox_;
  MainScreenLinks links_;
  std::shared_ptr<const services::commit_diff::CommitDiffService> commit_diff_service_;
  std::shared_ptr<runtime::TaskPool> task_pool_;
  ClipboardCopier copier_;
  std::function<tl::expected<void, std::string>(std::string_view)> open_url_;
  std::function<tl::expected<std::vector<services::Service>, config::ServicesFileFailure>()>
      load_services_;
  std::string search_query_;
  Preferences preferences_;
  ServiceOrder order_;
  std::vector<std::size_t> filtered_services_;
  // The row highlighted while the highlighted service is not among the rows: kept while a
  // search is typed, so that the highlight comes back to its service when the search changes
  // back.
  std::size_t row_hint_ = 0;
  CommitDetailsPopup commit_details_;
};

// The main screen's help: the global keys, the main window's, then the release keys.
std::vector<tui::Line> main_screen_help_lines();

}  // namespace verdrift::app::main_screen
