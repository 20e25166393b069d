#include "app/verdrift_app/verdrift_app.hpp"

#include <algorithm>
#include <utility>

#include "app/verdrift_app/common/about_popup.hpp"
#include "app/verdrift_app/common/help_popup.hpp"

namespace verdrift::app {

namespace {

bool closes_about(const Action& action) { return action == Action::F1 || action == Action::Esc; }

bool closes_help(const Action& action) {
  return action == Action::Esc || action.is_char(U'H') || action.is_char(U'h') ||
         action.is_char(U'?');
}

}  // namespace

VerdriftApp::VerdriftApp(const AppDependencies& dependencies,
                         std::vector<services::Service> services,
                         const AsyncTaskEventSender& sender,
                         const states::TerminalSizeQuery& terminal_size)
    : model_(std::move(services), dependencies.commit_diff_service, sender, dependencies.now),
      about_(states::ScrollingPopupState(common::about_popup_lines(), terminal_size,
                                         states::kAboutPopupHeightPercent),
             closes_about, common::draw_about_popup),
      help_(states::ScrollingPopupState(main_screen::main_screen_help_lines(), terminal_size),
            closes_help, common::draw_help_popup),
      overview_(model_, sender, dependencies.clipboard, dependencies.task_pool, terminal_size,
                notices_, help_),
      main_screen_(dependencies, sender,
                   main_screen::MainScreenLinks{&model_, &notices_, &help_, terminal_size}),
      loading_(model_, animation_frame_),
      first_time_(model_),
      wizard_(
          dependencies.discovery_service, dependencies.task_pool, sender, dependencies.clipboard,
          terminal_size, &model_,
          [this](const services::discovery_service::SaveReport& report) {
            model_.back_to_main_window();
            show_save_report(report, notices_);
            main_screen_.reload_services();
          },
          &animation_frame_),
      global_keys_(model_, about_) {
  Layer* const commit_details = &main_screen_.commit_details();
  // The only place that orders the layers. A key goes to the first shown layer that takes
  // it. The browser error takes Esc before the global keys: it holds a link the user may
  // still want. The waiting popup takes keys before the copy notices, and the commit popup
  // after the notices its y and o raise.
  key_order_ = {&about_,
                &help_,
                &wizard_,
                &notices_.browser_error,
                &global_keys_,
                &loading_,
                &notices_.copied,
                &notices_.clipboard_error,
                commit_details,
                &first_time_,
                &notices_.file_notice,
                &notices_.diff_error,
                &overview_,
                &main_screen_};
  // Drawn bottom up, from the topmost shown opaque layer: the waiting popup and the commit
  // popup lie under every notice, and the first-time popup over the errors.
  draw_order_ = {&main_screen_,
                 &overview_,
                 &loading_,
                 commit_details,
                 &notices_.copied,
                 &notices_.clipboard_error,
                 &notices_.browser_error,
                 &notices_.file_notice,
                 &notices_.diff_error,
                 &first_time_,
                 &wizard_,
                 &help_,
                 &global_keys_,
                 &about_};
}

Handled VerdriftApp::GlobalKeys::handle(const Action& action) {
  using model::Screen;
  if (action == Action::F1) {
    about_->open();
    return Handled::Yes;
  }
  if (action != Action::Esc && action != Action::Interrupt) return Handled::No;
  const Screen top = model_->top();
  // The search box is a text field: Esc closes it, Ctrl-C does nothing there. The commit
  // popup closes on Esc itself (it lies under the copy notices, so it never takes their key).
  if (top == Screen::Search || (top == Screen::CommitDetails && action == Action::Esc)) {
    return Handled::No;
  }
  // Ctrl-C quits from anywhere; Esc from the main window, and from the wizard in first-time
  // setup, which has no main window to go back to.
  if (action == Action::Interrupt || top == Screen::MainWindow ||
      (top == Screen::Wizard && model_->first_time_setup())) {
    model_->quit();
  } else {
    model_->pop();
  }
  return Handled::Yes;
}

bool VerdriftApp::animating() const {
  return std::any_of(draw_order_.begin(), draw_order_.end(),
                     [](const Layer* layer) { return layer->shown() && layer->animating(); });
}

bool VerdriftApp::shows_age() const {
  return std::any_of(draw_order_.begin(), draw_order_.end(),
                     [](const Layer* layer) { return layer->shown() && layer->shows_age(); });
}

std::span<const Layer* const> VerdriftApp::key_order() const {
  return {key_order_.data(), key_order_.size()};
}

std::span<const Layer* const> VerdriftApp::draw_order() const {
  return {draw_order_.data(), draw_order_.size()};
}

void VerdriftApp::handle(const Action& action) {
  for (Layer* layer : key_order_) {
    if (layer->shown() && layer->handle(action) == Handled::Yes) return;
  }
}

void VerdriftApp::draw(tui::Buffer& frame, const tui::Rect& body) const {
  // Nothing under the topmost opaque layer shows.
  std::size_t first = 0;
  for (std::size_t i = 0; i < draw_order_.size(); ++i) {
    if (draw_order_[i]->opaque() && draw_order_[i]->shown()) first = i;
  }
  for (std::size_t i = first; i < draw_order_.size(); ++i) {
    if (draw_order_[i]->shown()) draw_order_[i]->draw(frame, body);
  }
}

}  // namespace verdrift::app
