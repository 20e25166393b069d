#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/async_task_event_sender.hpp"
#include "app/verdrift_app/common/retrieved_at.hpp"
#include "app/verdrift_app/model/answers.hpp"
#include "app/verdrift_app/model/release_overview.hpp"
#include "services/commit_diff/commit_diff_service.hpp"
#include "services/service.hpp"

namespace verdrift::app::model {

// What Esc leaves, one over the other: the main window at the bottom, then the search box or
// the commit popup over it, or the overview or the wizard in its place.
enum class Screen : std::uint8_t { MainWindow, Search, CommitDetails, Overview, Wizard };

// The answer the main window's panels show, for `service`, with the step and commit it
// highlights. `answer` is the one it was shown with, kept whole (its time with it) while a
// newer one arrives; none when the service was shown while its answer was awaited.
struct ShownAnswer {
  services::Service service;
  std::shared_ptr<const Answer> answer;
  std::size_t step = 0;
  std::size_t commit = 0;
  bool diff_focused = false;

  [[nodiscard]] const services::commit_diff::CommitDiff* diff() const {
    return answer ? answer->diff() : nullptr;
  }
};

// The state the screens share, owned by the main loop's thread: the services, one store of
// answers, the highlighted service, what the main window shows and waits for, the overview's
// rows and the stack of screens. Screens read it and change it; background answers arrive as
// messages on the loop and are applied to it.
class AppModel {
 public:
  AppModel(std::vector<services::Service> services,
           std::shared_ptr<const services::commit_diff::CommitDiffService> commit_diff,
           const AsyncTaskEventSender& sender, std::function<common::WallClock::time_point()> now);

  [[nodiscard]] const std::vector<services::Service>& services() const { return services_; }
  // The services read again from the file; the panels keep what they show.
  void replace_services(std::vector<services::Service> services);
  // `service` is among the services (matched with services::equals): its host is known.
  [[nodiscard]] bool configured(const services::Service& service) const;
  // No services are configured: the first-time popup leads to the wizard.
  [[nodiscard]] bool first_time_setup() const { return services_.empty(); }

  [[nodiscard]] const Answers& answers() const { return answers_; }
  [[nodiscard]] common::WallClock::time_point now() const { return now_(); }

  // The highlighted service of the list, which keeps its highlight when the rows move.
  [[nodiscard]] const std::optional<services::Service>& selected() const { return selected_; }
  void select(const services::Service& service) { selected_ = service; }

  // The main window asked for `service`'s comparison; the waiting popup shows until it answers.
  void ask(const services::Service& service);
  [[nodiscard]] const std::optional<services::Service>& asking() const { return asking_; }
  // The main window's answer: held, and shown at its last step.
  void answer_retrieved(
      const services::Service& service,
      services::commit_diff::CommitDiffResult<services::commit_diff::CommitDiff> result);

  // Shows `service` in the panels with `answer` (none: empty panels) at its last step.
  void show(const services::Service& service, std::shared_ptr<const Answer> answer);
  [[nodiscard]] const std::optional<ShownAnswer>& shown() const { return shown_; }
  // The panels' highlight and step, changed by the main window's keys.
  [[nodiscard]] ShownAnswer* change_shown() { return shown_ ? &*shown_ : nullptr; }

  [[nodiscard]] ReleaseOverview& overview() { return overview_; }
  [[nodiscard]] const ReleaseOverview& overview() const { return overview_; }
  // Puts the overview of `listed` on screen; it retrieves the services it has not asked for.
  void open_overview(const std::vector<services::Service>& listed);

  [[nodiscard]] Screen top() const { return stack_.back(); }
  // `screen` over the one on top.
  void push(Screen screen) { stack_.push_back(screen); }
  // Leaves the screen on top; the main window stays.
  void pop();
  void back_to_main_window() { stack_.resize(1); }
  [[nodiscard]] bool should_quit() const { return should_quit_; }
  void quit() { should_quit_ = true; }

 private:
  std::vector<services::Service> services_;
  std::function<common::WallClock::time_point()> now_;
  Answers answers_;
  std::optional<services::Service> selected_;
  std::optional<services::Service> asking_;
  std::optional<ShownAnswer> shown_;
  ReleaseOverview overview_;
  std::vector<Screen> stack_{Screen::MainWindow};
  bool should_quit_ = false;
};

}  // namespace verdrift::app::model
