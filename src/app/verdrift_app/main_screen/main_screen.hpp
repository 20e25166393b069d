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
#include "app/verdrift_app/main_screen/answer_marks.hpp"
#include "app/verdrift_app/main_screen/commit_details_popup.hpp"
#include "app/verdrift_app/main_screen/service_order.hpp"
#include "app/verdrift_app/navigation.hpp"
#include "app/verdrift_app/notices.hpp"
#include "app/verdrift_app/scrolling_popup_layer.hpp"
#include "services/commit_diff/commit_diff.hpp"
#include "services/commit_diff/commit_diff_error.hpp"
#include "services/service.hpp"

namespace verdrift::app::main_screen {

using RetrievalResult =
    tl::expected<services::commit_diff::CommitDiff, services::commit_diff::CommitDiffError>;

// A comparison finished, with its difference or the reason it failed.
struct CommitDiffResultRetrieved {
  RetrievalResult result;
};

// The browser was asked to open `url`, the `page` named ("compare page"): nothing, or why
// it failed.
struct BrowserOpened {
  std::string url;
  std::string page;
  tl::expected<void, std::string> result;
};

// What the main window reaches beyond itself: the screen switch, the notices over it, the
// help popup, the release overview, which it opens with the services listed, and the
// terminal's size, which bounds the scrolling of its commit popup.
struct MainScreenLinks {
  Navigation* navigation;
  Notices* notices;
  ScrollingPopupLayer* help;
  std::function<void(std::vector<services::Service>)> open_overview;
  states::TerminalSizeQuery terminal_size;
};

// The main window: the services list with its search and favorites, the last commit
// difference with its status and git panels, and the keys that act on them. Lives on the
// main loop's thread; its retrievals and the browser run in the background and report to it.
class MainScreen final : public Layer {
 public:
  MainScreen(const AppDependencies& dependencies, std::vector<services::Service> services,
             AsyncTaskEventSender sender, MainScreenLinks links);

  [[nodiscard]] bool shown() const override { return true; }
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
  // Brings `service` into view in the list and shows its held answer as a retrieval would
  // (the difference, or the error popup), without asking again; with no answer yet the
  // panels show nothing rather than another service's difference.
  void show_service(const services::Service& service, const RetrievalResult* result);
  // An answer retrieved elsewhere (the release overview), for the marks in the list.
  void note_answer(const services::Service& service, const RetrievalResult& result);

  [[nodiscard]] const std::string& search_query() const { return search_query_; }
  [[nodiscard]] const std::vector<services::Service>& services() const { return services_; }
  // Rows of the services list, in display order, as indices into services().
  [[nodiscard]] const std::vector<std::size_t>& filtered_services() const {
    return filtered_services_;
  }
  [[nodiscard]] const services::Service& filtered_service(std::size_t row) const {
    return services_[filtered_services_[row]];
  }
  [[nodiscard]] const std::optional<services::commit_diff::CommitDiff>& commit_diff() const {
    return commit_diff_;
  }
  // The step the git panel shows ([ and ] move between steps); the last one (into the last
  // environment) when an answer arrives. Only while commit_diff() holds a value.
  [[nodiscard]] std::size_t shown_step_index() const { return shown_step_; }
  [[nodiscard]] services::commit_diff::StepView shown_step() const {
    return services::commit_diff::step_of(*commit_diff_, shown_step_);
  }
  // The popup of the git panel's highlighted commit (Enter), a layer of its own.
  [[nodiscard]] const CommitDetailsPopup& commit_details() const { return commit_details_; }
  [[nodiscard]] CommitDetailsPopup& commit_details() { return commit_details_; }
  [[nodiscard]] const Preferences& preferences() const { return preferences_; }
  [[nodiscard]] const AnswerMarks& marks() const { return marks_; }
  // The service whose answer the panels show (or whose retrieval failed); r asks again.
  [[nodiscard]] const std::optional<services::Service>& shown_service() const {
    return shown_service_;
  }
  [[nodiscard]] common::WallClock::time_point now() const { return now_(); }
  [[nodiscard]] std::size_t selected_service() const { return selected_service_; }
  [[nodiscard]] std::size_t selected_commit() const { return selected_commit_; }
  [[nodiscard]] bool diff_panel_focused() const { return diff_panel_focused_; }
  [[nodiscard]] bool search_mode() const { return search_mode_; }
  // A retrieval is running: the waiting popup is shown and takes every key.
  [[nodiscard]] bool loading() const { return loading_; }
  // No services are configured: the first-time popup leads to the wizard.
  [[nodiscard]] bool first_time_setup() const { return services_.empty(); }

 private:
  void manage_search_event_(const Action& action);
  void manage_normal_event_(const Action& action);
  void move_selection_(common::CursorMove move);
  void move_step_(int direction);
  void show_result_(RetrievalResult result);
  void toggle_favorite_();
  void open_compare_page_();
  void open_page_(std::string url, std::string page);
  void open_commit_details_();
  void open_overview_();
  void refilter_();
  void clamp_selected_service_();

  Mailbox mailbox_;
  MainScreenLinks links_;
  std::shared_ptr<const services::commit_diff::CommitDiffService> commit_diff_service_;
  std::shared_ptr<runtime::TaskPool> task_pool_;
  ClipboardCopier copier_;
  std::function<tl::expected<void, std::string>(std::string_view)> open_url_;
  std::function<tl::expected<std::vector<services::Service>, config::ServicesFileFailure>()>
      load_services_;
  std::function<common::WallClock::time_point()> now_;
  std::string search_query_;
  std::vector<services::Service> services_;
  Preferences preferences_;
  ServiceOrder order_;
  std::vector<std::size_t> filtered_services_;
  std::optional<services::commit_diff::CommitDiff> commit_diff_;
  std::optional<services::Service> shown_service_;
  AnswerMarks marks_;
  CommitDetailsPopup commit_details_;
  std::size_t selected_service_ = 0;
  std::size_t selected_commit_ = 0;
  std::size_t shown_step_ = 0;
  bool diff_panel_focused_ = false;
  bool search_mode_ = false;
  bool loading_ = false;
};

// The main screen's help: the global keys, the main window's, then the release keys.
std::vector<tui::Line> main_screen_help_lines();

}  // namespace verdrift::app::main_screen
