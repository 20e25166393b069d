/*
 * Builds the screens and popups as layers, links them with callbacks, and routes keys and drawing
 * through them. A key is offered along key_order() until a shown layer answers Handled::Yes, while
 * drawing follows draw_order() upwards from the topmost opaque layer shown. The layers share
 * navigation_, which holds the current mode and takes the request to quit, and notices_, so one
 * screen can switch to another or raise a notice without knowing who displays it.
 */
#include "app/verdrift_app/verdrift_app.hpp"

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

// The callbacks capture this and reach other members, so the app must stay at one address. Those
// given to overview_ use main_screen_, which is constructed after it: they may be stored during
// construction but not called until main_screen_ exists.
VerdriftApp::VerdriftApp(const AppDependencies& dependencies,
                         std::vector<services::Service> services,
                         const AsyncTaskEventSender& sender,
                         const states::TerminalSizeQuery& terminal_size)
    : about_(states::ScrollingPopupState(common::about_popup_lines(), terminal_size,
                                         states::kAboutPopupHeightPercent),
             closes_about, common::draw_about_popup),
      help_(states::ScrollingPopupState(main_screen::main_screen_help_lines(), terminal_size),
            closes_help, common::draw_help_popup),
      overview_(
          dependencies.commit_diff_service, sender, dependencies.clipboard, dependencies.task_pool,
          terminal_size, navigation_, notices_,
          [this](const services::Service& service, const main_screen::RetrievalResult* result) {
            main_screen_.show_service(service, result);
          },
          dependencies.now,
          [this](const services::Service& service, const main_screen::RetrievalResult& result) {
            main_screen_.note_answer(service, result);
          }),
      main_screen_(
          dependencies, std::move(services), sender,
          main_screen::MainScreenLinks{
              &navigation_, &notices_, &help_,
              [this](const std::vector<services::Service>& listed) { overview_.open(listed); },
              terminal_size}),
      loading_(main_screen_, animation_frame_),
      first_time_(main_screen_, navigation_),
      wizard_(
          dependencies.discovery_service, dependencies.task_pool, sender, dependencies.clipboard,
          terminal_size, &navigation_,
          [this](const services::discovery_service::SaveReport& report) {
            navigation_.show(Mode::MainWindow);
            show_save_report(report, notices_);
            // The list held by the main window predates the save, so it has to be loaded again to
            // show the services just saved.
            main_screen_.reload_services();
          },
          &animation_frame_),
      global_keys_(*this) {}

// The order of the branches decides the result. F1 opens About in every mode, and keys other than
// Esc and Ctrl-C are passed on. The main window comes next because both keys quit there, apart
// from the exceptions below. In the other modes Ctrl-C quits, while Esc returns to the main
// window.
Handled VerdriftApp::GlobalKeys::handle(const Action& action) {
  Navigation& navigation = app_->navigation_;
  if (action == Action::F1) {
    app_->about_.open();
  } else if (action != Action::Esc && action != Action::Interrupt) {
    return Handled::No;
  } else if (navigation.mode() == Mode::MainWindow) {
    // The search box is a text field: Esc closes it, Ctrl-C does nothing there. Esc closes
    // the commit popup (under the copy notices, so it never takes their key) too.
    if (app_->main_screen_.search_mode()) return Handled::No;
    if (action == Action::Esc && app_->main_screen_.commit_details().is_open()) {
      return Handled::No;
    }
    navigation.quit();
  } else if (action == Action::Interrupt ||
             (navigation.mode() == Mode::Wizard && app_->main_screen_.first_time_setup())) {
    // Ctrl-C quits from anywhere; Esc too in first-time setup, which has no main window.
    navigation.quit();
  } else {
    navigation.show(Mode::MainWindow);
  }
  return Handled::Yes;
}

// The wizard's work counts only while the wizard is shown; loading in the main screen counts in
// every mode.
bool VerdriftApp::animating() const {
  return main_screen_.loading() || (wizard_.shown() && wizard_.busy());
}

bool VerdriftApp::shows_age() const {
  if (navigation_.mode() == Mode::Overview) {
    const auto& overview = overview_.overview();
    // True once one row has its answer: 3 awaited of 5 rows gives an age to show, 5 of 5 none, and
    // an overview without rows none either.
    return overview.awaited() < overview.row_count();
  }
  const auto& shown = main_screen_.shown_service();
  // Asked before the mode is looked at, so an age in the commit details counts whichever screen is
  // current. The main window's own age needs a diff and a mark stored under the shown service's
  // name.
  if (main_screen_.commit_details().shows_age()) return true;
  return navigation_.mode() == Mode::MainWindow && main_screen_.commit_diff() && shown &&
         main_screen_.marks().find(shown->name) != nullptr;
}

// Reuses the const lookup so that the mapping from id to layer stands in one switch. The cast only
// gives back the access this non-const method already has to its own members.
Layer& VerdriftApp::layer_(LayerId id) {
  return const_cast<Layer&>(std::as_const(*this).layer(id));
}

const Layer& VerdriftApp::layer(LayerId id) const {
  switch (id) {
    case LayerId::MainWindow:
      return main_screen_;
    case LayerId::Overview:
      return overview_;
    case LayerId::Loading:
      return loading_;
    case LayerId::Copied:
      return notices_.copied;
    case LayerId::ClipboardError:
      return notices_.clipboard_error;
    case LayerId::BrowserError:
      return notices_.browser_error;
    case LayerId::CommitDetails:
      return main_screen_.commit_details();
    case LayerId::FileNotice:
      return notices_.file_notice;
    case LayerId::DiffError:
      return notices_.diff_error;
    case LayerId::FirstTime:
      return first_time_;
    case LayerId::Help:
      return help_;
    case LayerId::Wizard:
      return wizard_;
    case LayerId::GlobalKeys:
      return global_keys_;
    case LayerId::About:
      return about_;
  }
  // Reached only with a value that is none of the enumerators above; the function must still
  // return a layer.
  return main_screen_;
}

// Whether a layer is shown is asked just before its turn, so a change made by an earlier layer
// that answered Handled::No already counts for the same key. After a Yes the loop ends, and a
// popup opened by this key does not receive it too.
void VerdriftApp::manage_event(const Action& action) {
  for (const LayerId id : key_order()) {
    Layer& layer = layer_(id);
    if (layer.shown() && layer.handle(action) == Handled::Yes) return;
  }
}

void VerdriftApp::draw(tui::Buffer& frame, const tui::Rect& body) const {
  const auto& order = draw_order();
  // Nothing under the topmost opaque layer shows.
  std::size_t first = 0;
  // The last match wins: with layers 0 to 4 all shown and 1 and 3 opaque, first becomes 3 and only
  // 3 and 4 are drawn. Without an opaque layer shown, drawing starts at 0.
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (rank_of(order[i]).opaque && layer(order[i]).shown()) first = i;
  }
  for (std::size_t i = first; i < order.size(); ++i) {
    const Layer& shown = layer(order[i]);
    if (shown.shown()) shown.draw(frame, body);
  }
}

}  // namespace verdrift::app
